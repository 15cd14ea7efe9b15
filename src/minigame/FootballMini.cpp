#include "minigame/FootballMini.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/SoundManager.h"
#include "data/StaticData.h"
#include "match/Goal_Trigger.h"
#include "minigame/FootballMiniLevelManager.h"
#include "minigame/PlayerMiniGame.h"
#include "minigame/PracticePage.h"
#include "minigame/TimeUpPage.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/OrvoBridge.h"

namespace {

constexpr float kRayLength = 100.0f;
constexpr float kCameraTweenSeconds = 0.5f;
// The stretch of the shot, as parts of the way from the ball to the release, where the curve may bend. A bend
// nearer the ball makes the curve loop back toward the kicker first; one nearer the release makes it overshoot
// through the back of the net and leave its end heading back out of the goal.
constexpr float kBendFrom = 0.25f;
constexpr float kBendTo = 2.0f / 3.0f;
constexpr float kMiddleHeight = 3.0f;
// The finger's marker lies on the grass under the finger.
constexpr float kMarkerLift = 0.03f;

/// The primary pointer of this frame: the first touch (the mouse's left button is touch 0 as well).
struct Pointer {
  bool down = false, held = false, up = false;
  glm::vec2 position{0.0f};
};

Pointer PrimaryPointer() {
  Pointer p;
  if (eng::Input::touchCount() > 0) {
    const eng::Input::Touch t = eng::Input::GetTouch(0);
    p.position = t.position;
    p.down = t.phase == eng::Input::Touch::Began;
    p.up = t.phase == eng::Input::Touch::Ended;
    // Also true on the frame the touch begins, so a drag records its first point at once.
    p.held = !p.up;
    return p;
  }
  p.position = eng::Input::mousePosition();
  p.down = eng::Input::GetMouseButtonDown(0);
  p.held = eng::Input::GetMouseButton(0);
  p.up = eng::Input::GetMouseButtonUp(0);
  return p;
}

// Returns false without a main camera or when the ray meets nothing within kRayLength. The point
// is then left unwritten, so callers may read it only after a true result.
bool GroundHit(const glm::vec2& screen, glm::vec3& point) {
  const eng::Camera* camera = eng::Camera::main();
  if (!camera) return false;
  const eng::Ray ray = camera->ScreenPointToRay(screen);
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength)) return false;
  point = hit.point;
  return true;
}

void SetShown(const eng::Ref<eng::SceneObject>& o, bool shown) {
  if (eng::SceneObject* obj = o.get()) obj->SetActive(shown);
}

template <class Page>
bool PageShown(const eng::Ref<Page>& page) {
  const Page* p = page.get();
  return p && p->gameObject().activeSelf();
}

}  // namespace

bool FootballMini::Shown(const eng::Ref<eng::SceneObject>& o) {
  const eng::SceneObject* obj = o.get();
  return obj && obj->activeSelf();
}

void FootballMini::Awake() {
  intance = this;
  forwardForce = 80.0f;
  Goal_Trigger::SetGoalHandler(*this, [this](eng::SceneObject& ball) { OnGoal(ball); });
  OrvoBridge::ShowBanner();
}

void FootballMini::OnDestroy() {
  // A newer controller may have registered itself already; its reference must survive the end of
  // this one.
  if (intance.get() == this) intance.reset();
}

void FootballMini::Start() {
  if (eng::Button* ok = buttonTargetPageOk.get()) {
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([this] {
      StaticData::ButtonClick();
      SetShown(targetPage, false);
    }, this);
  }
  if (eng::Button* pause = buttonPause.get()) {
    pause->onClick.RemoveAllListeners();
    pause->onClick.AddListener([this] {
      StaticData::ButtonClick();
      ButtonPause();
    }, this);
  }
  // SetGoal has to precede ShowTarget, which prints the chosen level's goal count. The page is
  // then open before the first ball load, which waits for it to close.
  SetGoal();
  ShowTarget();
  StartCoroutine(LoadBall());
}

void FootballMini::SetGoal() {
  for (const auto& level : listOfMiniLevel)
    if (FootballMiniLevelManager* l = level.get()) l->gameObject().SetActive(false);
  // Past the last level play starts again at 1; so does a stored level below 1 (a damaged profile), which
  // would otherwise choose the unused level 0 or read outside the list.
  const int stored0 = GameData::GetLevel();
  if (stored0 >= static_cast<int>(listOfMiniLevel.size()) || stored0 < 1) GameData::SetLevel(1);
  const int stored = GameData::GetLevel();
  if (stored < static_cast<int>(listOfMiniLevel.size())) currentLevel = listOfMiniLevel[static_cast<size_t>(stored)];
  if (FootballMiniLevelManager* level = currentLevel.get()) level->gameObject().SetActive(true);
  eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Start, "Level" + std::to_string(stored),
                                      "GlobalLevel" + std::to_string(GameData::GetGlobalLevel()));
  if (eng::Text* t = textLevel.get()) t->SetText("Level " + std::to_string(stored));
  startTime = runtime().time().time;
  UpdateGoalText();
}

void FootballMini::UpdateGoalText() {
  const int toGoal = currentLevel ? currentLevel->toGoal : 0;
  if (eng::Text* t = textGoal.get()) t->SetText(std::to_string(currentGoals) + "/" + std::to_string(toGoal));
}

void FootballMini::ShowTarget() {
  SetShown(targetPage, true);
  const int toGoal = currentLevel ? currentLevel->toGoal : 0;
  if (eng::Text* t = textTarget.get()) t->SetText("Goal - " + std::to_string(toGoal));
}

bool FootballMini::LevelOver() const { return PageShown(timeUpPage) || PageShown(practicePage); }

void FootballMini::Update() {
  if (!currentLevel || currentGoals >= currentLevel->toGoal) return;
  HandleTimer();
  if (currentGoals < currentLevel->toGoal && allowSwipe && !LevelOver()) HandleSwipe();
}

void FootballMini::HandleTimer() {
  if (PageShown(timeUpPage) || PageShown(practicePage)) return;
  const double now = runtime().time().time;
  double remaining = startTime - now + currentLevel->timer;
  const int minutes = static_cast<int>(std::floor(remaining / 60.0));
  const int seconds = static_cast<int>(std::floor(std::fmod(remaining, 60.0)));
  if (Shown(targetPage)) {
    // The clock holds while the level-goal page is open.
    startTime = now;
    remaining = currentLevel->timer;
  }
  if (remaining <= 0.0) {
    if (timeUpPage) timeUpPage->gameObject().SetActive(true);
    SetShown(helpDraw, false);
    // The ball waiting on the spot is not kicked any more, and a drag in progress is dropped.
    allowSwipe = false;
    swipeStarted_ = false;
    points.clear();
    SetShown(targetPont, false);
    // The same two-digit minutes as the running clock, so the text does not jump at the last second.
    if (eng::Text* t = textTimer.get()) t->SetText("00:00");
    return;
  }
  if (eng::Text* t = textTimer.get()) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    t->SetText(text);
  }
}

void FootballMini::HandleSwipe() {
  const Pointer pointer = PrimaryPointer();
  if (pointer.down) {
    // A press on a button or a page is the interface's, not the start of a shot.
    eng::UiSystem* ui = runtime().Find<eng::UiSystem>();
    swipeStarted_ = !(ui && ui->Raycast(pointer.position).element);
  }
  if (!swipeStarted_) return;
  glm::vec3 h;
  if (pointer.down && GroundHit(pointer.position, h)) lastMousePos = pointer.position;
  if (pointer.held && !pointer.up && GroundHit(pointer.position, h)) {
    const glm::vec3 p{h.x, kMiddleHeight, h.z};
    if (eng::SceneObject* marker = targetPont.get()) {
      marker->transform().SetPosition({h.x, h.y + kMarkerLift, h.z});
      marker->SetActive(true);
    }
    points.push_back(p);
    SetShown(helpDraw, false);
  }
  if (!pointer.up) return;
  swipeStarted_ = false;
  SetShown(targetPont, false);
  if (!GroundHit(pointer.position, h)) return;
  if (glm::length(pointer.position - lastMousePos) < 0.1f * static_cast<float>(eng::Screen::height())) {
    SetShown(helpDraw, true);  // too short for a shot
    points.clear();
    return;
  }
  if (points.empty()) return;
  if (eng::SceneObject* end = endPointBezier.get()) end->transform().SetPosition({h.x, 2.0f, h.z});
  if (eng::SceneObject* middle = middlePointBezier.get()) middle->transform().SetPosition(GetBestMiddlePoint(h));
  allowSwipe = false;
  points.clear();
  StartCoroutine(TryKick());
}

glm::vec3 FootballMini::GetBestMiddlePoint(const glm::vec3& release) const {
  const eng::SceneObject* ballObject = soccerBall ? soccerBall.get() : pointToLoadBall.get();
  return BestMiddlePoint(points, ballObject ? ballObject->transform().position() : glm::vec3(0.0f), release);
}

glm::vec3 FootballMini::BestMiddlePoint(const std::vector<glm::vec3>& points, const glm::vec3& ball, const glm::vec3& release) {
  const glm::vec2 from{ball.x, ball.z};
  const glm::vec2 line = glm::vec2(release.x, release.z) - from;
  const float length = glm::length(line);
  if (length < 1e-3f) return points.empty() ? glm::vec3(ball.x, kMiddleHeight, ball.z) : points.front();
  const glm::vec2 along = line / length;
  const glm::vec2 across{along.y, -along.x};
  // The running best starts at 0, so a later point must lie strictly farther out to replace the first.
  const glm::vec3* chosen = nullptr;
  float best = 0.0f;
  for (const glm::vec3& p : points) {
    const glm::vec2 d = glm::vec2(p.x, p.z) - from;
    const float part = glm::dot(d, along) / length;
    if (part < kBendFrom || part > kBendTo) continue;
    const float side = std::abs(glm::dot(d, across));
    if (!chosen || side > best) {
      best = side;
      chosen = &p;
    }
  }
  if (chosen) return {chosen->x, kMiddleHeight, chosen->z};
  const glm::vec2 middle = from + line * 0.5f;
  return {middle.x, kMiddleHeight, middle.y};
}

eng::Routine FootballMini::TryKick() {
  if (eng::SceneObject* rig = cameraGrp.get(); rig && cameraKickPos) {
    eng::Tweens::Move(rig->transform(), cameraKickPos->transform().position(), kCameraTweenSeconds);
    eng::Tweens::LocalRotate(rig->transform(), cameraKickPos->transform().localEulerAngles(), kCameraTweenSeconds);
  }
  co_await eng::WaitForSeconds{1.0f};
  // The clock may run out between the release and the kick: then the ball stays on its spot.
  if (LevelOver()) co_return;
  if (PlayerMiniGame* kicker = player.get()) kicker->KickTheBall();
  co_await eng::WaitForSeconds{0.6f};
  SoundManager::Play(eSoundType::shot);
  co_await eng::WaitForSeconds{0.4f};
  if (LevelOver()) co_return;
  if (eng::SceneObject* ball = soccerBall.get()) {
    ball->SetActive(true);
    if (auto* follower = ball->GetComponent<eng::PathFollower>()) follower->SetEnabled(true);
  }
}

void FootballMini::EndShot(float sign) {
  eng::SceneObject* ball = soccerBall.get();
  if (ball) {
    // The follower is switched off before the velocity is set, so that the path no longer steers a
    // ball that physics should carry.
    if (auto* follower = ball->GetComponent<eng::PathFollower>()) follower->SetEnabled(false);
    // With forwardForce at 80, a finished path sends the ball on at 80 and a collision sends it
    // back at 80.
    if (auto* body = ball->GetComponent<eng::RigidBody>()) body->SetVelocity(ball->transform().forward() * sign * forwardForce);
  }
  StartCoroutine(LoadBall());
}

void FootballMini::OnCompleteBallTravel() { EndShot(1.0f); }

void FootballMini::OnHitACollider() { EndShot(-1.0f); }

eng::Routine FootballMini::LoadBall() {
  if (!currentLevel || currentGoals >= currentLevel->toGoal) co_return;
  co_await eng::WaitForSeconds{2.0f};
  while (PageShown(timeUpPage)) {
    SetShown(helpDraw, false);
    co_await eng::WaitForSeconds{0.01f};
  }
  while (Shown(targetPage)) co_await eng::WaitForSeconds{0.01f};
  while (Shown(goalFlyer)) co_await eng::WaitForSeconds{0.01f};
  // The last shot may have scored while this routine waited: a level already won loads no spare ball, which
  // would count as one more ball used.
  if (!currentLevel || currentGoals >= currentLevel->toGoal) co_return;

  if (soccerBallTemplate) {
    eng::SceneObject* ball = nullptr;
    runtime().Build([&] { ball = &soccerBallTemplate(runtime()); });
    soccerBall = ball;
    balls.emplace_back(ball);
    if (pointToLoadBall) ball->transform().SetPosition(pointToLoadBall->transform().position());
    ball->SetActive(true);
    if (auto* follower = ball->GetComponent<eng::PathFollower>())
      follower->onPathCompleted.Add(*this, [this] { OnCompleteBallTravel(); });
  }
  if (eng::SceneObject* rig = cameraGrp.get(); rig && cameraDrawPosition) {
    eng::Tweens::Move(rig->transform(), cameraDrawPosition->transform().position(), kCameraTweenSeconds);
    eng::Tweens::LocalRotate(rig->transform(), cameraDrawPosition->transform().localEulerAngles(), kCameraTweenSeconds);
  }
  co_await eng::WaitForSeconds{0.5f};

  SetShown(helpDraw, true);
  allowSwipe = true;
  if (FootballMiniLevelManager* level = currentLevel.get()) level->OnBallLoad();
  if (PlayerMiniGame* kicker = player.get()) {
    kicker->moveToward = false;
    kicker->moveBack = true;
  }
}

void FootballMini::OnGoal(eng::SceneObject& obj) {
  // A ball scores once, however often it sets off the goal trigger.
  for (const auto& hit : listOfBallHit)
    if (hit.get() == &obj) return;
  OrvoBridge::ShowInterstialAdOnlyText();
  listOfBallHit.emplace_back(&obj);
  ++currentGoals;
  SetShown(goalFlyer, true);
  if (currentLevel && currentGoals >= currentLevel->toGoal) {
    UpdateGoalText();
    // The delay leaves the goal flyer on view before the result page opens.
    Invoke("ShowResult", 4.0f, [this] { ShowResult(); });
  }
  UpdateGoalText();
}

void FootballMini::ShowResult() {
  SetShown(helpDraw, false);
  if (PracticePage* page = practicePage.get()) {
    // Five balls spawned for a goal count of three are passed on as 5 and 3.
    page->ShowResult(static_cast<int>(balls.size()), currentLevel ? currentLevel->toGoal : 0);
    page->gameObject().SetActive(true);
  }
}

void FootballMini::ButtonPause() {
  runtime().time().timeScale = 0.0f;
  SetShown(pausePage, true);
}

void FootballMini::HidePause() {
  // Undoes the zero time scale set by ButtonPause; hiding the page alone would leave the game
  // stopped.
  runtime().time().timeScale = 1.0f;
  SetShown(pausePage, false);
}
