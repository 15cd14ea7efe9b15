#include "match/InGameState_Script.h"

#include <string>

#include "data/FootballTeamsDataScriptable.h"
#include "data/GameData.h"
#include "data/HandOver.h"
#include "data/StaticData.h"
#include "data/AudioManager.h"
#include "match/GoalKeeper_Script.h"
#include "match/SetMyPlayersName.h"
#include "match/Timer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

void PlayAudio(const std::vector<eng::Ref<eng::AudioSource>>& sources, size_t index) {
  // A missing entry or an empty reference is silent, so a scene may leave sounds out.
  if (index < sources.size())
    if (eng::AudioSource* source = sources[index].get()) source->Play();
}

void SetKeeperResting(const eng::Ref<eng::SceneObject>& keeper) {
  if (!keeper) return;
  if (auto* script = keeper->GetComponent<GoalKeeper_Script>()) script->state = GoalKeeper_Script::RESTING;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Scene creation and start.

void InGameState_Script::Awake() {
  // Room for the one clip a restart's query returns, so the per-frame queries never allocate.
  m_CurrentClipInfo.reserve(1);
  // A name longer than the reserved room would make the string grow during play.
  m_ClipName.reserve(32);
  // The goal caption's routine first starts at a goal, in the middle of play: made and dropped unstarted here,
  // it leaves a frame of its size in the routine pool, so the first goal takes nothing from the heap.
  { const eng::Routine unstarted = ShowGoalText(std::string()); }
  for (const auto& caption : countDownTexts)
    if (caption) caption->SetActive(false);
  SetGameType();
  gameHasStated = false;
  SetTeamData();
}

void InGameState_Script::SetGameType() {
  const std::string& type = ModeSelectionHandOver::gameType;
  if (type == "pro") {
    gameType = GameType::pro;
  } else if (type == "advance") {
    gameType = GameType::advance;
  } else {
    // Any other word, an empty one included, means beginner.
    gameType = GameType::beginner;
  }
}

void InGameState_Script::SetTeamData() {
  // Without team data the names and flags keep what the scene gave them.
  if (!teamData) return;
  // Opponent first: the field players find their names in place when they start.
  if (auto* names = opponentPlayerNamesManager.get()) names->SetPlayerDetail(MenuHandOver::opponentCountry, teamData);
  if (auto* names = playerNamesManager.get()) names->SetPlayerDetail(MenuHandOver::playerCountry, teamData);
  if (auto* flag = imgFlagYou.get()) flag->SetSprite(teamData->GetFlag(MenuHandOver::playerCountry));
  if (auto* flag = imgFlagOpponent.get()) flag->SetSprite(teamData->GetFlag(MenuHandOver::opponentCountry));
}

void InGameState_Script::Start() {
  events.kickOff.Invoke();
  StartCoroutine(StartCountDown());
  instance = this;

  eng::Runtime& rt = runtime();
  players.clear();
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("PlayerTeam1")) players.emplace_back(o);
  oponents.clear();
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("OponentTeam")) oponents.emplace_back(o);
  // Room for each member's component, found at the first goal: that goal takes nothing from the heap.
  memberScripts_[0].assign(players.size(), nullptr);
  memberScripts_[1].assign(oponents.size(), nullptr);
  keeper = rt.FindWithTag("GoalKeeper");
  keeper_oponent = rt.FindWithTag("GoalKeeper_Oponent");
  state = InGameState::PLAYING;

  eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Start,
                                      "MatchStart" + MenuHandOver::matchType +
                                          std::to_string(GameData::GetLevelMatchCount()));
}

// ---------------------------------------------------------------------------------------------------------------
// Countdown and goal caption.

void InGameState_Script::ShowCaption(eng::SceneObject& caption, float duration) {
  caption.SetActive(true);
  // Only x and y grow from zero. A caption of scale (1, 1, 1) starts at (0, 0, 1) and ends at its
  // own size.
  const glm::vec3 scale = caption.transform().localScale();
  eng::Tweens::ScaleFrom(caption.transform(), {0.0f, 0.0f, scale.z}, duration).SetEase(eng::Ease::OutQuad);
}

// Timeline in seconds: captions 0, 1 and 2 appear at 1, 2 and 3, caption 3 at 4, and the match
// starts at 5. Sounds come at 1, 4 and 5. A missing caption is skipped but its second still
// passes, so the clock start does not shift.
eng::Routine InGameState_Script::StartCountDown() {
  const auto caption = [this](size_t i) -> eng::SceneObject* {
    return i < countDownTexts.size() ? countDownTexts[i].get() : nullptr;
  };
  co_await eng::WaitForSeconds{1.0f};

  PlayAudio(countDownAudio, 0);
  if (auto* c = caption(0)) ShowCaption(*c, 1.0f);
  co_await eng::WaitForSeconds{1.0f};

  for (size_t i = 1; i <= 2; ++i) {
    if (auto* c = caption(i - 1)) c->SetActive(false);
    if (auto* c = caption(i)) ShowCaption(*c, 1.0f);
    co_await eng::WaitForSeconds{1.0f};
  }

  PlayAudio(countDownAudio, 1);
  if (auto* c = caption(2)) c->SetActive(false);
  if (auto* c = caption(3)) ShowCaption(*c, 1.0f);
  co_await eng::WaitForSeconds{1.0f};

  PlayAudio(countDownAudio, 2);
  if (auto* c = caption(3)) c->SetActive(false);
  gameHasStated = true;
  if (Timer* clock = Timer::instance.get()) clock->StartTime();
}

void InGameState_Script::Goal(std::string_view byVal) {
  StaticData::Vibrate();
  StartCoroutine(ShowGoalText(std::string(byVal)));
  events.goal.Invoke(byVal);
}

eng::Routine InGameState_Script::ShowGoalText(std::string byVal) {
  // Two steps of a second, the second counted from the frame the first ended in: the caption keeps its frame.
  co_await eng::WaitForSeconds{1.0f};
  co_await eng::WaitForSeconds{1.0f};
  // A goal in the last seconds would have its caption come after the whistle, over "TIME UP": the match is over
  // by then, so it keeps quiet.
  if (fullTimeReported_) co_return;
  // The captions hide themselves at the end of their own animation.
  eng::SceneObject* caption = byVal == "You" ? youGoalText.get() : opponentGoalText.get();
  if (caption) caption->SetActive(true);
}

// ---------------------------------------------------------------------------------------------------------------
// Full time, pages and scene actions.

void InGameState_Script::CheckScoreBeforeFinish() {
  // "played" and the result are one event: a crash keeps both or neither.
  eng::PlayerPrefs::Batch fullTime;
  GameData::AddToCount("played", 1);
  gameHasStated = false;
  eng::Log("Game Has Started False");
  fullTimeReported_ = true;
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(3);
  // "TIME UP" takes the place of a goal caption still on screen, which would otherwise be drawn over it.
  for (eng::SceneObject* caption : {youGoalText.get(), opponentGoalText.get()})
    if (caption) caption->SetActive(false);
  if (eng::Text* text = timeUpText.get()) ShowCaption(text->gameObject(), 0.5f);

  const char* word;
  if (score_eq1 > score_eq2) {
    eng::Log("player win");
    word = "win";
  } else if (score_eq1 < score_eq2) {
    eng::Log("opp  win");
    word = "lose";
  } else {
    eng::Log("no result");
    word = "draw";
  }
  finalResult = word;
  GameData::AddToCount(word, 1);
  Invoke("ShowResultPage", 2.0f, [this] { ShowResultPage(); });
  events.fullTime.Invoke(word);
}

void InGameState_Script::ShowResultPage() {
  if (eng::SceneObject* page = resultPage.get()) page->SetActive(true);
}

void InGameState_Script::PauseGame() {
  if (eng::SceneObject* page = pausePage.get()) page->SetActive(true);
  eng::Time::SetTimeScale(0.0f);
}

void InGameState_Script::ResumeGame() {
  eng::Time::SetTimeScale(1.0f);
  if (eng::SceneObject* page = pausePage.get()) page->SetActive(false);
}

void InGameState_Script::OnRetryGame() {
  // The time scale is global, so leaving a paused match without this would load the next scene
  // with time standing still.
  eng::Time::SetTimeScale(1.0f);
  runtime().LoadScene(runtime().activeScene());
}

void InGameState_Script::OnHomeClick() {
  eng::Time::SetTimeScale(1.0f);
  runtime().LoadScene("Menu");
}

// ---------------------------------------------------------------------------------------------------------------
// Per frame.

void InGameState_Script::RefreshScoreTexts() {
  // Text is rebuilt only when a score changed, on the frame the detector raised it.
  if (score_eq1 != shownScore1_) {
    if (eng::Text* t = score_eq1_t.get()) t->SetText(std::to_string(score_eq1));
    // Noted even when there is no text object, so the comparison does not succeed again on every
    // frame.
    shownScore1_ = score_eq1;
  }
  if (score_eq2 != shownScore2_) {
    if (eng::Text* t = score_eq2_t.get()) t->SetText(std::to_string(score_eq2));
    shownScore2_ = score_eq2;
  }
}

void InGameState_Script::Update() {
  RefreshScoreTexts();
  // Whoever changes the state can set this timer to delay its handler: with 2.0 nothing below runs
  // until more than two seconds have passed. The score texts are refreshed regardless.
  timeToChangeState -= eng::Time::deltaTime();
  if (timeToChangeState >= 0.0f) return;
  switch (state) {
    case InGameState::PLAYING:
      break;
    case InGameState::KICK_OFF:
      HandleKickOff();
      break;
    case InGameState::GOAL:
      HandleGoal();
      break;
    default:
      UpdateRestartState();
      break;
  }
}

Player_Script* InGameState_Script::MemberScript(const std::vector<eng::Ref<eng::SceneObject>>& team, std::size_t i,
                                                std::vector<eng::Ref<Player_Script>>& known) {
  // The index must lie inside the team. A destroyed member gives null, and both callers skip it.
  eng::SceneObject* member = team[i].get();
  if (!member) return nullptr;
  // Sizes already match after Start; this only acts if a team list has changed length since.
  if (known.size() != team.size()) known.resize(team.size());
  return member->GetKeptComponent(known[i]);
}

void InGameState_Script::HandleGoal() {
  for (int side = 0; side < 2; ++side) {
    const std::vector<eng::Ref<eng::SceneObject>>& team = side == 0 ? players : oponents;
    for (std::size_t i = 0; i < team.size(); ++i) {
      if (Player_Script* script = MemberScript(team, i, memberScripts_[side])) {
        // Used as a holding state here, not for a throw. It is set again on each frame of the goal
        // phase, so a player that left it is put back.
        script->state = Player_Script::Player_State::THROW_BAND;
        script->anim("repose");
      }
    }
  }
  SetKeeperResting(keeper_oponent);
  SetKeeperResting(keeper);
  timeToKickOff -= eng::Time::deltaTime();
  if (timeToKickOff < 0.0f) {
    // Refilled for the next goal, because the timer runs only while the state is GOAL.
    timeToKickOff = 4.0f;
    state = InGameState::KICK_OFF;
  }
}

void InGameState_Script::HandleKickOff() {
  for (int side = 0; side < 2; ++side) {
    const std::vector<eng::Ref<eng::SceneObject>>& team = side == 0 ? players : oponents;
    for (std::size_t i = 0; i < team.size(); ++i) {
      if (Player_Script* script = MemberScript(team, i, memberScripts_[side])) {
        // Overrides the holding state of the goal phase, so the players move again from their
        // initial positions.
        script->state = Player_Script::Player_State::MOVE_AUTOMATIC;
        script->transform().SetPosition(script->initialPosition);
      }
    }
  }
  SetKeeperResting(keeper);
  SetKeeperResting(keeper_oponent);
  if (Sphere* ball = sphere.get()) {
    ball->owner.reset();
    // Without a centre object the ball goes to the world origin.
    const glm::vec3 spot = center ? center->transform().position() : glm::vec3(0.0f);
    if (eng::RigidBody* body = ball->body()) {
      body->SetKinematic(false);  // whatever held the ball when the goal came, the kick-off plays it
      body->SetPosition(spot);
      body->SetDrag(0.5f);
    } else {
      ball->transform().SetPosition(spot);
    }
  }
  // Leaving in the same call makes the kick-off a single-frame step; staying would pin the players
  // to their places.
  state = InGameState::PLAYING;
}
