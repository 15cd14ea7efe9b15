// How the real match scene is laid out for the eye: the kick-off line-up, a net that gives way outward, a
// stadium that every camera stands inside, and a HUD that scales with the screen and a stick that floats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "match/GoalInTheMatch.h"
#include "match/Goal_Script.h"
#include "match/InGameState_Script.h"
#include "match/MatchFixture.h"
#include "match/PitchLayout.h"
#include "platform/device/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace matchtest {
namespace {

using namespace PitchLayout;

class MatchLook : public MatchFixture {
 protected:
  void TearDown() override {
    eng::Screen::SetSize(1280, 720);
    MatchFixture::TearDown();
  }
  eng::Rect RectOf(const char* name) {
    eng::SceneObject* o = runtime->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<eng::RectTransform>()->ScreenRect() : eng::Rect{};
  }
  /// The ad banner strip at the bottom centre: 320x50 density pixels, 360 of them across the short side.
  static eng::Rect BannerStrip(int w, int h) {
    const float k = static_cast<float>(std::min(w, h)) / 360.0f;
    return {(static_cast<float>(w) - 320.0f * k) / 2.0f, 0.0f, 320.0f * k, 50.0f * k};
  }
  static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  Goal_Script& GoalAt(float end) {
    for (Goal_Script* g : runtime->FindObjectsOfType<Goal_Script>())
      if (g->transform().position().z * end > 0) return *g;
    throw std::logic_error("no goal");
  }
};

TEST_F(MatchLook, TheUsersTakerStandsAtTheBallAndEveryHomeIsOnThePitch) {
  Frames(1);
  const glm::vec3 spot = ball().transform().position();
  float nearestUser = 1e9f, nearestComputer = 1e9f;
  for (Player_Script* p : users()) {
    nearestUser = std::min(nearestUser, glm::distance(p->transform().position(), spot));
    // Homes lie 20 up field of the line-up, and still on the pitch.
    EXPECT_NEAR(p->initialPosition.z, p->transform().position().z + 20.0f, 1e-4f);
    EXPECT_LT(std::abs(p->initialPosition.z), kHalfLength - 5.0f) << p->gameObject().name();
    EXPECT_LT(p->transform().position().z, 0.0f) << "the user lines up in its own half";
  }
  for (Player_Script* p : computers()) {
    nearestComputer = std::min(nearestComputer, glm::distance(p->transform().position(), spot));
    EXPECT_NEAR(p->initialPosition.z, p->transform().position().z - 20.0f, 1e-4f);
    EXPECT_LT(std::abs(p->initialPosition.z), kHalfLength - 5.0f) << p->gameObject().name();
    EXPECT_GT(p->transform().position().z, 0.0f) << "the computer lines up in its own half";
  }
  EXPECT_LT(nearestUser, 1.5f);
  EXPECT_GT(nearestComputer, 9.15f) << "the computer waits outside the centre circle";
  // Once the players may be picked after GO, the user's control goes to the taker, at the ball.
  UntilLive();
  Seconds(1.6f);
  ASSERT_NE(ball().inputPlayer.get(), nullptr);
  EXPECT_EQ(ball().inputPlayer->name(), "Player_A0");
  EXPECT_LT(glm::distance(ball().inputPlayer->transform().position(), ball().transform().position()), 2.0f);
}

TEST_F(MatchLook, AShotPressesTheBackNetOutwardAndNoStringComesIn) {
  Goal_Script& goal = GoalAt(1.0f);
  const eng::Mesh& net = goal.red->mesh;
  ASSERT_EQ(net.normals.size(), net.vertices.size());
  // Rest normals point out of the goal: away from the middle of its mouth.
  const glm::vec3 mouth{0.0f, kGoalHeight / 2.0f, 0.0f};
  for (size_t i = 0; i < net.vertices.size(); ++i)
    EXPECT_GT(glm::dot(net.normals[i], net.vertices[i] - mouth), 0.0f) << "vertex " << i;

  UntilLive();
  Seconds(1.0f);
  FreezeEveryone();
  PlaceBall({2.0f, 0.8f, kHalfLength - 4.0f});
  ballBody().SetVelocity({0.0f, 0.0f, 22.0f});
  float deepest = 0.0f;
  int pushedOut = 0;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    deepest = std::max(deepest, ball().transform().position().z - (kHalfLength + kGoalDepth));
    const auto& now = goal.red->mesh.vertices;
    for (size_t i = 0; i < now.size(); ++i) {
      const float out = glm::dot(now[i] - goal.arrayOriginalVertices[i], net.normals[i]);
      ASSERT_GE(out, -1e-4f) << "vertex " << i << " pulled into the goal";
      pushedOut += out > 0.05f;
    }
  }
  EXPECT_GT(deepest, 0.3f) << "the ball pressed into the back net";
  EXPECT_GT(pushedOut, 0);
  EXPECT_LT(ball().transform().position().z, kHalfLength + kGoalDepth + 1.0f) << "and stopped in it";
  EXPECT_LT(glm::length(ballBody().velocity()), 3.0f);
}

TEST_F(MatchLook, EveryCameraStandsInsideTheStadium) {
  // The corner view stands 15 behind and 3 above a taker on a corner spot, facing the middle or along the
  // goal line; the trailing view 17 behind the ball at either goal line.
  std::vector<glm::vec3> cameras;
  for (const float x : {-kHalfWidth, kHalfWidth})
    for (const float z : {-kHalfLength, kHalfLength}) {
      const glm::vec3 taker{x, 0.0f, z};
      for (const glm::vec3 facing : {glm::normalize(-taker), glm::vec3(-x / std::abs(x), 0.0f, 0.0f)})
        cameras.push_back(taker - facing * 15.0f + glm::vec3(0.0f, 3.0f, 0.0f));
    }
  for (const float z : {-kHalfLength, kHalfLength}) cameras.push_back({0.0f, 9.0f, z - 17.0f});
  const float standX = std::abs(runtime->Find("StandLeft")->transform().position().x);
  const float standZ = std::abs(runtime->Find("StandOwn")->transform().position().z);
  const float boardX = std::abs(runtime->Find("HoardingLeft")->transform().position().x);
  const float boardZ = std::abs(runtime->Find("HoardingOwn")->transform().position().z);
  const glm::vec3 grass = runtime->Find("Grass")->GetComponent<eng::Renderer>()->size;
  for (const glm::vec3& c : cameras) {
    SCOPED_TRACE(testing::Message() << "camera at " << c.x << ", " << c.z);
    EXPECT_LT(std::abs(c.x), standX - 2.0f);
    EXPECT_LT(std::abs(c.z), standZ - 2.0f);
    if (c.y < 5.0f) {  // the low corner view looks over the pitch, not at the back of a hoarding
      EXPECT_LT(std::abs(c.x), boardX);
      EXPECT_LT(std::abs(c.z), boardZ);
    }
  }
  // The grass reaches past the hoardings on every side.
  EXPECT_GT(grass.x / 2.0f, boardX);
  EXPECT_GT(grass.z / 2.0f, boardZ);
  ASSERT_NE(eng::Camera::main(), nullptr);
  EXPECT_TRUE(eng::Camera::main()->drawSky);
}

TEST_F(MatchLook, TheHudScalesWithTheShortSideAndPortraitWidensTheView) {
  struct Case {
    int w, h;
    float scale;
    bool portrait;
  };
  const Case cases[] = {
      {1280, 720, 1.0f, false}, {1920, 1080, 1.5f, false}, {960, 720, 1.0f, false}, {720, 1280, 1.0f, true}};
  float landscapeFov = 0.0f;
  for (const Case& c : cases) {
    eng::Screen::SetSize(c.w, c.h);
    Frames(2);
    const eng::Rect pass = RectOf("PassButton");
    EXPECT_NEAR(pass.width, 130.0f * c.scale, 0.5f) << c.w << "x" << c.h;
    // Every control stays on the screen.
    for (const char* name : {"PassButton", "KickButton", "PauseButton", "UjoyStick", "ScorePanel"}) {
      const eng::Rect r = RectOf(name);
      EXPECT_GE(r.x, -0.5f) << name;
      EXPECT_LE(r.x + r.width, static_cast<float>(c.w) + 0.5f) << name;
      EXPECT_GE(r.y, -0.5f) << name;
      EXPECT_LE(r.y + r.height, static_cast<float>(c.h) + 0.5f) << name;
    }
    // No control lies under the banner strip, beside it or above it.
    for (const char* name : {"PassButton", "KickButton", "UjoyStick"})
      EXPECT_FALSE(Overlap(RectOf(name), BannerStrip(c.w, c.h))) << name << " at " << c.w << "x" << c.h;
    const float fov = eng::Camera::main()->fieldOfView;
    if (!c.portrait) landscapeFov = fov;
    else EXPECT_GT(fov, landscapeFov + 10.0f);
  }
}

TEST_F(MatchLook, ThePagesOverTheMatchKeepTheirButtonsClearOfTheBannerAndThePauseButton) {
  eng::SceneObject* pages = runtime->Find("MatchPages");
  ASSERT_NE(pages, nullptr);
  const char* buttons[] = {"ResultPage/buttonPlayAgain", "ResultPage/buttonHome", "ResultPage/buttonMoreGames",
                           "PausePage/buttonResume",     "PausePage/buttonRestart", "PausePage/buttonHome",
                           "PausePage/buttonClose",      "winPageWorldCup/buttonWinNext", "worldCupPage/Caption"};
  const std::pair<int, int> screens[] = {{1280, 720}, {720, 1280}};
  // The HUD's pause button first: the result page takes the HUD away when it opens.
  std::vector<eng::Rect> pauseButton;
  for (const auto& [w, h] : screens) {
    eng::Screen::SetSize(w, h);
    Frames(2);
    pauseButton.push_back(RectOf("PauseButton"));
  }
  // The last match notice is up when the result page opens and leaves with the HUD; the page is opaque over
  // the time-up caption.
  auto* director = runtime->FindObjectOfType<InGameState_Script>();
  ASSERT_TRUE(director && director->goalInTheMatch);
  eng::SceneObject& notice = director->goalInTheMatch->gameObject();
  notice.SetActive(true);
  EXPECT_EQ(eng::UiLayout::Get<eng::Image>(*pages, "ResultPage")->color().a, 1.0f);
  for (size_t i = 0; i < std::size(screens); ++i) {
    const auto [w, h] = screens[i];
    eng::Screen::SetSize(w, h);
    for (const char* page : {"PausePage", "ResultPage", "winPageWorldCup", "worldCupPage"})
      eng::UiLayout::Find(*pages, page)->SetActive(true);
    Frames(2);
    for (const char* path : buttons) {
      eng::SceneObject* o = eng::UiLayout::Find(*pages, path);
      ASSERT_NE(o, nullptr) << path;
      const eng::Rect r = o->GetComponent<eng::RectTransform>()->ScreenRect();
      EXPECT_GT(r.width, 0.0f) << path;
      EXPECT_FALSE(Overlap(r, BannerStrip(w, h))) << path << " at " << w << "x" << h;
    }
    // The pause page's close button and the HUD's pause button are not in one spot.
    EXPECT_FALSE(notice.activeSelf());
    const eng::Rect close = eng::UiLayout::Find(*pages, "PausePage/buttonClose")->GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_FALSE(Overlap(close, pauseButton[i])) << w << "x" << h;
  }
}

TEST_F(MatchLook, TheStickAppearsWhereTheThumbGoesDown) {
  UntilLive();
  auto& input = runtime->Get<eng::InputSystem>();
  const glm::vec2 down{420.0f, 330.0f};
  input.PushPointer(3, down, true);
  Frames(1);
  const eng::Rect stick = RectOf("UjoyStick");
  EXPECT_NEAR(stick.x + stick.width / 2.0f, down.x, 1.0f);
  EXPECT_NEAR(stick.y + stick.height / 2.0f, down.y, 1.0f);
  input.PushPointerMove(3, down + glm::vec2(0.0f, stick.height / 2.0f));
  Frames(1);
  EXPECT_NEAR(eng::Joystick::GetVerticalAxis("UjoyStick"), 1.0f, 0.02f);
  EXPECT_NEAR(eng::Joystick::GetHorizontalAxis("UjoyStick"), 0.0f, 0.02f);
  input.PushPointer(3, down + glm::vec2(0.0f, stick.height / 2.0f), false);
  Frames(1);
  EXPECT_EQ(eng::Joystick::GetVerticalAxis("UjoyStick"), 0.0f);
  const eng::Rect rest = RectOf("UjoyStick");
  EXPECT_LT(rest.x + rest.width / 2.0f, 200.0f) << "back at its resting place";
  // A press on the right half is not the stick's.
  input.PushPointer(3, {900.0f, 330.0f}, true);
  Frames(1);
  EXPECT_FALSE(eng::Joystick::Find("UjoyStick")->dragging());
  input.PushPointer(3, {900.0f, 330.0f}, false);
  Frames(1);
}

}  // namespace
}  // namespace matchtest
