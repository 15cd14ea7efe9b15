// The ball: input and requests, carrying, the user's selection (at most every half second), the computer's
// single chaser, the floating tag and the shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "match/MatchFixture.h"
#include "platform/core/Compare.h"
#include "platform/input/Joystick.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace matchtest {
namespace {

using BallTest = MatchFixture;

int SelectableChasers(const std::vector<Player_Script*>& team) {
  int n = 0;
  for (const Player_Script* p : team)
    if (!p->temporallyUnselectable && p->state == State::STOLE_BALL) ++n;
  return n;
}

TEST_F(BallTest, PassAndKickRequestsLatchAsTheButtonsSay) {
  Sphere& b = ball();
  auto script = std::make_shared<eng::ScriptedInput>();
  script->AtFrame(3).Tap("PassButton").AtFrame(8).Press("KickButton").AtFrame(12).Release("KickButton");
  eng::ScriptedInput::Run(*runtime, script);

  Frames(5);
  EXPECT_TRUE(b.pressingPassButton);  // stays after the release
  EXPECT_TRUE(b.bPassButton);
  Frames(4);
  EXPECT_TRUE(b.bShootButtonFinished);
  Frames(4);
  EXPECT_FALSE(b.bShootButtonFinished);  // releasing the kick button cancels the shot

  // The desktop keys: Space holds a pass request, releasing Left Control requests a shot.
  auto keys = std::make_shared<eng::ScriptedInput>();
  keys->AtFrame(20).KeyDown(eng::Key::LeftControl).AtFrame(22).KeyUp(eng::Key::LeftControl);
  eng::ScriptedInput::Run(*runtime, keys);
  b.pressingPassButton = false;
  Frames(7);
  EXPECT_FALSE(b.bPassButton);
  EXPECT_FALSE(b.bShootButtonFinished);
  Frames(3);
  EXPECT_TRUE(b.bShootButtonFinished);
}

// The ball reads the joystick named "UjoyStick" while one answers to that name, whatever became of the one it
// read before.
TEST_F(BallTest, TheAxesComeFromWhicheverJoystickAnswersToTheName) {
  eng::Joystick* stick = eng::Joystick::Find("UjoyStick");
  ASSERT_NE(stick, nullptr);
  Stick({0.8f, 0.0f});
  struct Step {
    const char* label;
    std::function<void()> apply;
    float horizontal;
  };
  const Step steps[] = {
      {"the scene's joystick", [] {}, 0.8f},
      {"renamed", [&] { stick->joystickName = "Other"; }, 0.0f},
      {"named again", [&] { stick->joystickName = "UjoyStick"; }, 0.8f},
      {"disabled", [&] { stick->SetEnabled(false); }, 0.0f},
      {"enabled again", [&] { stick->SetEnabled(true); }, 0.8f},
  };
  for (const Step& s : steps) {
    s.apply();
    Frames(1);
    EXPECT_FLOAT_EQ(ball().fHorizontal, s.horizontal) << s.label;
  }
}

TEST_F(BallTest, TheOwnerCarriesTheBallAheadAndTheTagFollowsIt) {
  Frames(2);  // still in the countdown: nobody acts, the ball still carries
  Player_Script& carrier = *users()[5];
  carrier.transform().SetPosition({3.0f, 0.0f, -4.0f});
  carrier.transform().SetForward({1.0f, 0.0f, 0.0f});
  carrier.stamina = 42.0f;
  GiveBall(carrier);
  ballBody().SetAngularVelocity({3.0f, 0.0f, 0.0f});
  Frames(1);
  const glm::vec3 expected = glm::vec3(3.0f, 0.0f, -4.0f) + glm::vec3(1.0f, 0.0f, 0.0f) / 1.5f +
                             glm::vec3(0.0f, 1.0f, 0.0f) / 5.0f;
  EXPECT_NEAR(glm::length(ball().transform().position() - expected), 0.0f, 1e-3f);
  // Joystick centred: the user's dribbler stops the spin at once.
  EXPECT_NEAR(glm::length(ballBody().angularVelocity()), 0.0f, 1e-4f);

  PlayerBar& bar = director().bar;
  EXPECT_TRUE(bar.obj->activeSelf());
  EXPECT_EQ(bar.textName->text(), carrier.playerName);
  EXPECT_FLOAT_EQ(bar.fillAmountStrength->fillAmount(), 0.42f);

  // The shadow lies under the ball.
  const glm::vec3 shadow = ball().shadowBall->transform().position();
  EXPECT_NEAR(shadow.x, ball().transform().position().x, 1e-4f);
  EXPECT_NEAR(shadow.z, ball().transform().position().z, 1e-4f);
  EXPECT_FLOAT_EQ(shadow.y, 0.35f);

  ball().owner.reset();
  Frames(1);
  EXPECT_FALSE(bar.obj->activeSelf());
}

// A moving computer carrier rolls the ball where it puts it: the body takes place and turn in one teleport, so
// it holds the turned ball's pose, and the turn is the dribble's 200 degrees per unit of speed. The ball
// keeps its carrier's component between frames: each change of carrier must give the new one's speed and name.
TEST_F(BallTest, TheCarriedBallRollsWithItsCarrierAndTheBodyTakesTheTurn) {
  Frames(2);  // still in the countdown: nobody acts, the ball still carries
  struct Case {
    Player_Script* carrier;
    float speed;
  };
  const Case cases[] = {{computers()[4], 0.05f}, {computers()[7], 0.1f}, {computers()[4], 0.02f}};
  for (const Case& c : cases) {
    Player_Script& carrier = *c.carrier;
    carrier.transform().SetPosition({-2.0f, 0.0f, 6.0f});
    carrier.transform().SetForward({0.0f, 0.0f, -1.0f});
    GiveBall(carrier);
    carrier.actualVelocityPlayer = glm::vec3(0.0f, 0.0f, -c.speed);
    const glm::quat before = ball().transform().rotation();
    ball().Update();
    const glm::quat after = ball().transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * after)), 200.0f * c.speed, 1e-2f) << c.speed;
    EXPECT_NEAR(std::abs(glm::dot(ballBody().rotation(), after)), 1.0f, 1e-6f) << "the body has the transform's turn";
    const glm::vec3 ahead = glm::vec3(-2.0f, 0.0f, 6.0f) + glm::vec3(0.0f, 0.0f, -1.0f) / 1.5f +
                            glm::vec3(0.0f, 1.0f, 0.0f) / 5.0f;
    EXPECT_NEAR(glm::length(ballBody().position() - ahead), 0.0f, 1e-5f);
    EXPECT_TRUE(eng::SameBits(ballBody().position(), ball().transform().position()));
    EXPECT_EQ(director().bar.textName->text(), carrier.playerName) << "the tag names the carrier";
    Frames(1);
  }
}

// The selected player is put in control whoever it is: a change of selection reaches the new one at once.
TEST_F(BallTest, WhicheverPlayerIsSelectedTakesControl) {
  UntilLive();
  FreezeEveryone();
  for (Player_Script* p : {users()[2], users()[6], users()[2]}) {
    for (Player_Script* u : users()) u->state = State::MOVE_AUTOMATIC;
    ball().inputPlayer = &p->gameObject();
    ball().timeToSelectAgain = 0.0f;  // no new search this time
    ball().ActivateNearestPlayer();
    for (Player_Script* u : users()) EXPECT_EQ(u->state, u == p ? State::CONTROLLING : State::MOVE_AUTOMATIC);
  }
}

TEST_F(BallTest, TheSelectionChangesAtMostEveryHalfSecondAndFollowsTheNearest) {
  UntilLive();
  FreezeEveryone();
  Player_Script& a = *users()[0];
  Player_Script& b = *users()[1];
  // Both stay on their spots: home is where they stand and they keep no distance from it.
  for (auto [p, x] : {std::pair{&a, -10.0f}, {&b, 10.0f}}) {
    Release(*p, State::MOVE_AUTOMATIC);
    p->transform().SetPosition({x, 0.0f, 0.0f});
    p->initialPosition = p->transform().position();
    p->maxDistanceFromPosition = 0.0f;
  }
  PlaceBall({-7.0f, 0.22f, 0.0f});
  Seconds(0.6f);
  EXPECT_EQ(ball().inputPlayer.get(), &a.gameObject());
  EXPECT_EQ(a.state, State::CONTROLLING);

  // Record every change of selection while the ball hops between the two.
  double lastChange = -1.0;  // unknown until the first change is seen
  eng::SceneObject* selected = ball().inputPlayer.get();
  double shortest = 1e9;
  int changes = 0;
  for (int i = 0; i < 64 * 6; ++i) {
    if (i % 13 == 0) PlaceBall({(i / 13) % 2 ? -7.0f : 7.0f, 0.22f, 0.0f});
    Frames(1);
    if (ball().inputPlayer.get() != selected) {
      if (lastChange >= 0.0) shortest = std::min(shortest, Now() - lastChange);
      lastChange = Now();
      selected = ball().inputPlayer.get();
      ++changes;
    }
  }
  EXPECT_GE(changes, 5);
  EXPECT_GE(shortest, 0.5 - 1e-6);
  // The player that lost the selection hands itself back to positioning.
  eng::SceneObject* other = selected == &a.gameObject() ? &b.gameObject() : &a.gameObject();
  EXPECT_NE(other->GetComponent<Player_Script>()->state, State::CONTROLLING);

  // Nobody selectable: the selection empties and nothing breaks.
  Freeze(a, a.transform().position());
  Freeze(b, b.transform().position());
  Seconds(1.0f);
  EXPECT_FALSE(ball().inputPlayer);
}

TEST_F(BallTest, ExactlyOneSelectableComputerPlayerChasesAFreeBallInEitherUpdateOrder) {
  for (bool reversed : {false, true}) {
    Reopen(11, "");
    runtime->SetReverseUpdateOrder(reversed);
    UntilLive();
    // Checked on frames where the ball's selection surely ran with the same facts: open play and a free or
    // user-held ball both at the end of the last frame and now, and a computer player selectable throughout.
    int checked = 0;
    bool wasOpen = false;
    std::vector<bool> wasSelectable(computers().size(), false);
    for (int i = 0; i < 64 * 20; ++i) {
      Frames(1);
      eng::SceneObject* owner = ball().owner.get();
      const bool open = director().state == InGameState::PLAYING && (!owner || owner->CompareTag("PlayerTeam1"));
      bool steadySelectable = false;
      const auto team = computers();
      for (size_t k = 0; k < team.size(); ++k) {
        steadySelectable |= wasSelectable[k] && !team[k]->temporallyUnselectable;
        wasSelectable[k] = !team[k]->temporallyUnselectable;
      }
      const bool check = open && wasOpen && steadySelectable;
      wasOpen = open;
      if (!check) continue;
      ASSERT_EQ(SelectableChasers(team), 1) << "reversed " << reversed << " at " << Now();
      ++checked;
    }
    EXPECT_GT(checked, 64 * 5) << "reversed " << reversed;
  }
}

TEST_F(BallTest, TheChaserIsTheNearestSelectableComputerPlayer) {
  UntilLive();
  FreezeEveryone();
  Player_Script& near = *computers()[2];
  Player_Script& far = *computers()[3];
  Player_Script& frozen = *computers()[4];
  Release(near, State::MOVE_AUTOMATIC);
  Release(far, State::MOVE_AUTOMATIC);
  near.transform().SetPosition({0.0f, 0.0f, 12.0f});
  near.transform().SetForward({0.0f, 0.0f, -1.0f});  // a chaser does not turn for a ball straight behind
  far.transform().SetPosition({0.0f, 0.0f, 20.0f});
  frozen.transform().SetPosition({0.0f, 0.0f, 6.0f});  // nearer, but unselectable
  PlaceBall({0.0f, 0.22f, 0.0f});
  Frames(1);
  EXPECT_EQ(near.state, State::STOLE_BALL);
  EXPECT_EQ(far.state, State::MOVE_AUTOMATIC);
  EXPECT_EQ(frozen.state, State::THROW_BAND);
  // The chaser runs at the ball.
  const float before = glm::length(near.transform().position());
  Seconds(0.5f);
  EXPECT_LT(glm::length(near.transform().position()), before - 0.8f);
}

// The selection and the chaser go to the member nearest in the ball's own frame (its turn and its scale, even an
// uneven one, count), the first of equals winning: checked against a plain search over many placements, with
// exact and near ties among them.
TEST_F(BallTest, TheNearestIsMeasuredInTheBallsOwnFrameAndTheFirstOfEqualsWins) {
  UntilLive();
  FreezeEveryone();
  Sphere& b = ball();
  eng::Transform& frame = b.transform();
  const auto inBallFrame = [&](const Player_Script& p) {
    return glm::length(frame.InverseTransformPoint(p.transform().position()));
  };
  // The plain search: the first selectable member with the smallest distance.
  const auto expected = [&](const std::vector<Player_Script*>& team, float best) -> const Player_Script* {
    const Player_Script* nearest = nullptr;
    for (const Player_Script* p : team)
      if (!p->temporallyUnselectable && inBallFrame(*p) < best) {
        best = inBallFrame(*p);
        nearest = p;
      }
    return nearest;
  };

  struct Case {
    const char* label;
    glm::vec3 scale;
    glm::vec3 turn;  // Euler degrees
  };
  const Case cases[] = {
      {"unscaled, unturned", glm::vec3(1.0f), glm::vec3(0.0f)},
      {"small and turned", glm::vec3(0.44f), {30.0f, 75.0f, -10.0f}},
      {"uneven scale", {0.3f, 1.0f, 2.5f}, {0.0f, 40.0f, 0.0f}},
      {"nearly flat along one axis", {1.0f, 1e-3f, 1.0f}, {15.0f, 0.0f, 60.0f}},
      {"flattened to almost nothing", {1.0f, 1e-7f, 1.0f}, {5.0f, 0.0f, 0.0f}},
  };
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
  const std::vector<Player_Script*> userTeam = users();
  const std::vector<Player_Script*> computerTeam = computers();
  for (const Case& c : cases) {
    frame.SetLocalScale(c.scale);
    for (int round = 0; round < 40; ++round) {
      frame.SetPosition({spread(rng) / 3.0f, 0.22f, spread(rng) / 3.0f});
      frame.SetRotation(eng::EulerToQuat(c.turn + glm::vec3(0.0f, static_cast<float>(round) * 9.0f, 0.0f)));
      const glm::vec3 at = frame.position();
      for (const auto* team : {&userTeam, &computerTeam}) {
        for (size_t i = 0; i < team->size(); ++i) {
          Player_Script& p = *(*team)[i];
          glm::vec3 where = at + glm::vec3(spread(rng), 0.0f, spread(rng));
          // Every fourth round a tie: the next member mirrors this one through the ball (an exact tie when the
          // ball is unturned and unscaled), or stands a hair farther along the same line.
          if (round % 4 == 0 && i % 2 == 1) {
            const glm::vec3 prev = (*team)[i - 1]->transform().position() - at;
            where = at + (round % 8 == 0 ? -prev : prev * (1.0f + 1e-6f));
          }
          p.transform().SetPosition(where);
          p.temporallyUnselectable = (i + static_cast<size_t>(round)) % 5 == 0;
          p.state = State::MOVE_AUTOMATIC;
        }
      }
      b.timeToSelectAgain = 1.0f;  // the selection may change at once
      b.ActivateNearestPlayer();
      const Player_Script* user = expected(userTeam, 1e6f);  // the reach of each search
      EXPECT_EQ(b.inputPlayer.get(), user ? &user->gameObject() : nullptr) << c.label << " round " << round;

      b.ActivateNearestOponent();
      const Player_Script* chaser = expected(computerTeam, 1e5f);
      for (const Player_Script* p : computerTeam) {
        const State want = p->temporallyUnselectable ? State::MOVE_AUTOMATIC
                           : p == chaser            ? State::STOLE_BALL
                                                    : State::MOVE_AUTOMATIC;
        EXPECT_EQ(p->state, want) << c.label << " round " << round << " " << p->playerName;
      }
    }
  }
}

TEST_F(BallTest, OutsideOpenPlayNobodyIsSelectedOrSentChasing) {
  UntilLive();
  Seconds(2.0f);
  InGameState_Script& d = director();
  d.state = InGameState::GOAL;  // any phase but PLAYING
  d.timeToChangeState = 1e6f;   // keep its handler from running
  FreezeEveryone();
  Release(*computers()[0], State::RESTING);
  Release(*users()[0], State::RESTING);
  eng::SceneObject* selected = ball().inputPlayer.get();
  Seconds(1.5f);
  EXPECT_EQ(ball().inputPlayer.get(), selected);
  EXPECT_EQ(computers()[0]->state, State::RESTING);
  EXPECT_EQ(users()[0]->state, State::RESTING);
}

// Nobody can take a ball above the pick-up height, so one resting on a head would be out of everyone's reach. A
// ball that lands on a player falls off, whether the player stands still or keeps running under it the way the
// controlled player and the chaser do, and at any display rate; the keepers too.
TEST_F(BallTest, ABallThatLandsOnAPlayersHeadFallsOffAndIsPlayed) {
  enum Who { kStanding, kChasing, kKeeper };
  struct Case {
    const char* label;
    float frameTime;
    Who who;  // a field player parked where it stands, one steered at the ball every frame, a parked keeper
  };
  const Case cases[] = {
      {"standing, 60 Hz", 1.0f / 60.0f, kStanding},  {"chasing, 60 Hz", 1.0f / 60.0f, kChasing},
      {"standing, 144 Hz", 1.0f / 144.0f, kStanding}, {"chasing, 144 Hz", 1.0f / 144.0f, kChasing},
      {"chasing, 30 Hz", 1.0f / 30.0f, kChasing},     {"keeper, 60 Hz", 1.0f / 60.0f, kKeeper},
  };
  for (const Case& c : cases) {
    Reopen(7, "");
    UntilLive();
    FreezeEveryone();
    Player_Script& p = *users()[5];
    p.transform().SetPosition({0.0f, 0.0f, 0.0f});
    p.transform().SetForward({0.0f, 0.0f, 1.0f});
    if (c.who == kChasing) {
      Release(p, State::CONTROLLING);
      ball().inputPlayer = &p.gameObject();
    }
    const eng::Transform& body = c.who == kKeeper ? runtime->FindWithTag("GoalKeeper")->transform() : p.transform();
    const float crown = c.who == kKeeper ? 1.9f : 1.8f;
    // Dead on the crown of someone who stands; a little off it for a player who runs after it.
    const glm::vec3 off = c.who == kChasing ? glm::vec3(0.12f, 0.0f, 0.08f) : glm::vec3(0.0f);
    PlaceBall(body.position() + off + glm::vec3(0.0f, crown + 0.22f + 0.02f, 0.0f));
    const glm::vec3 r = director().transform().right();
    const glm::vec3 f = director().transform().forward();
    float onHead = 0.0f;  // seconds of the ball over the head, above it
    for (float t = 0.0f; t < 4.0f; t += c.frameTime) {
      if (c.who == kChasing) {
        const glm::vec3 want = ball().transform().position() - p.transform().position();
        const glm::vec2 axes(want.x * r.x + want.z * r.z, want.x * f.x + want.z * f.z);
        Stick(glm::length(axes) > 1e-3f ? glm::normalize(axes) : glm::vec2(0.0f));
      }
      runtime->Frame(c.frameTime);
      const glm::vec3 above = ball().transform().position() - body.position();
      if (above.y > crown - 0.2f && std::hypot(above.x, above.z) < 0.65f && !ball().owner) onHead += c.frameTime;
    }
    EXPECT_LT(onHead, 1.0f) << c.label;
    EXPECT_LT(ball().transform().position().y, 1.0f) << c.label << ": down off the head";
    if (c.who == kChasing) {
      EXPECT_EQ(ball().owner.get(), &p.gameObject()) << c.label << ": the runner has it at its feet";
    }
  }
}

}  // namespace
}  // namespace matchtest
