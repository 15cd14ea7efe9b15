// The match director on the main camera: phase of play, score, countdown, goals, kick-offs, full time,
// pause, retry and home. Detectors and restarts write its public fields; its per-frame step moves on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "match/MatchEvents.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace eng {
class Animator;
class AudioSource;
class Image;
class SceneObject;
class Text;
}  // namespace eng

class FootballTeamsDataScriptable;
class GoalInTheMatch;
class RestartRule;
class SetMyPlayersName;

/// The phase of play every match component consults.
enum class InGameState : int {
  PLAYING = 0,
  KICK_OFF = 1,
  GOAL = 2,
  THROW_BAND = 3,
  THROW_BAND_AIMING = 4,
  THROW_BAND_REMOVING = 5,
  THROW_BAND_REMOVED = 6,
  CORNER = 7,
  CORNER_AIMING = 8,
  CORNER_REMOVING = 9,
  CORNER_REMOVING_2 = 10,
  CORNER_REMOVED = 11,
  THROW_GATE = 12,
  THROW_GATE_RUN = 13,
  THROW_GATE_REMOVING = 14,
};

class InGameState_Script final : public eng::Component {
 public:
  /// The difficulty of the computer team.
  enum class GameType : int { beginner = 0, advance = 1, pro = 2 };

  // Process-wide; they outlive scene loads.
  /// The director of the match scene started last.
  static inline eng::Ref<InGameState_Script> instance;
  /// True between the end of the countdown and full time.
  static inline bool gameHasStated = false;
  /// "win", "lose" or "draw" of the last match played to full time.
  static inline std::string finalResult;

  /// Kick-off, goals and full time, for the scene's listeners.
  MatchEvents events;
  GameType gameType = GameType::beginner;
  InGameState state = InGameState::PLAYING;
  float timeToChangeState = 0.0f;   ///< seconds before the current phase's handler runs
  float timeToKickOff = 4.0f;       ///< seconds in GOAL before KICK_OFF
  float timeToThrowOponent = 3.0f;  ///< seconds a computer taker waits at a restart
  std::vector<eng::Ref<eng::SceneObject>> players;   ///< tagged "PlayerTeam1", found at start
  std::vector<eng::Ref<eng::SceneObject>> oponents;  ///< tagged "OponentTeam", found at start
  eng::Ref<eng::SceneObject> keeper;                 ///< tagged "GoalKeeper"
  eng::Ref<eng::SceneObject> keeper_oponent;         ///< tagged "GoalKeeper_Oponent"
  eng::Ref<Sphere> sphere;
  eng::Ref<eng::SceneObject> center;                 ///< the centre spot
  eng::Ref<eng::SceneObject> lastTouched;            ///< player or keeper that last touched the ball
  int score_eq1 = 0;                                 ///< goals of the user's team
  int score_eq2 = 0;                                 ///< goals of the computer team
  eng::Ref<eng::Text> score_eq1_t;
  eng::Ref<eng::Text> score_eq2_t;
  std::vector<eng::Ref<eng::SceneObject>> countDownTexts;  ///< 4 captions, shown one at a time
  std::vector<eng::Ref<eng::AudioSource>> countDownAudio;  ///< 3 countdown sounds
  eng::Ref<eng::Text> timeUpText;
  eng::Ref<eng::SceneObject> resultPage;
  eng::Ref<eng::SceneObject> pausePage;
  std::shared_ptr<const FootballTeamsDataScriptable> teamData;
  eng::Ref<SetMyPlayersName> playerNamesManager;
  eng::Ref<SetMyPlayersName> opponentPlayerNamesManager;
  eng::Ref<eng::Image> imgFlagYou;
  eng::Ref<eng::Image> imgFlagOpponent;
  eng::Ref<eng::SceneObject> youGoalText;
  eng::Ref<eng::SceneObject> opponentGoalText;
  PlayerBar bar;
  eng::Ref<GoalInTheMatch> goalInTheMatch;
  std::string m_ClipName;
  std::vector<eng::AnimatorClipInfo> m_CurrentClipInfo;

  // Restart fields.
  glm::vec3 positionBand{0.0f};                      ///< where the ball entered a side-line trigger
  glm::vec3 target_throw_band{0.0f};                 ///< the taker's aim point
  eng::Ref<eng::SceneObject> whoLastTouched;         ///< copy of lastTouched taken when a restart starts
  eng::Ref<eng::SceneObject> candidateTothrowBand;   ///< the taker of the current throw-in or corner
  eng::Ref<eng::SceneObject> cornerSource;           ///< corner spot nearer to where the ball went out
  eng::Ref<eng::SceneObject> areaCorner;             ///< penalty area (box collider) of that end
  eng::Ref<eng::SceneObject> throw_goal;             ///< goal-kick spot; its rotation is the kick direction
  eng::Ref<eng::SceneObject> goalKeeper;             ///< keeper who defends that end
  eng::Ref<eng::SceneObject> cornerTrigger;          ///< end-line trigger that fired
  bool passBtnHintShowned = false;

  /// Derives gameType from ModeSelection::gameType ("pro", "advance", anything else beginner).
  void SetGameType();
  /// Names and dresses both squads and sets the two flags from the menu's countries.
  void SetTeamData();
  eng::Routine StartCountDown();
  /// Called by goal detection after it raised the score; byVal is "You" or "Opp".
  void Goal(std::string_view byVal);
  eng::Routine ShowGoalText(std::string byVal);
  /// Full time: records the result and opens the result page 2 s later.
  void CheckScoreBeforeFinish();
  /// True once full time has been reported in this match: later goals count for nothing.
  bool fullTimeReported() const { return fullTimeReported_; }
  void ShowResultPage();
  void PauseGame();
  void ResumeGame();
  void OnRetryGame();
  void OnHomeClick();

  // Restarts (states 3..14), defined with the restart handlers.
  /// Nearest selectable member to the ball (distance in the ball's frame, below 1000), or null.
  eng::SceneObject* SearchPlayerNearBall(const std::vector<eng::Ref<eng::SceneObject>>& arrayPlayers);
  /// Scatters the members of that type over the bounds of areaCorner's box collider.
  void PutPlayersInCornerArea(const std::vector<eng::Ref<eng::SceneObject>>& arrayPlayers,
                              Player_Script::TypePlayer type);
  /// Whether the first clip on layer 0 has exactly the name (letter case counts).
  bool IsPlaying(eng::Animator& anim, std::string_view animationName);
  /// Runs the rule of the current restart state (3..14): its set-up in the first phase, its step in the others,
  /// its finish when the step hands play back.
  void UpdateRestartState();
  /// The rule of the restart under way, or null in open play, at a goal and at the kick-off.
  const RestartRule* activeRestart() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void HandleGoal();
  void HandleKickOff();
  void ShowCaption(eng::SceneObject& caption, float duration);
  void RefreshScoreTexts();
  /// The first field-player component of team[i] (null for none or a dead member), as GetComponent finds it;
  /// known holds the last one found for each member of the team.
  static Player_Script* MemberScript(const std::vector<eng::Ref<eng::SceneObject>>& team, std::size_t i,
                                     std::vector<eng::Ref<Player_Script>>& known);

  int shownScore1_ = -1;  // the scores last written into the read-outs
  int shownScore2_ = -1;
  bool fullTimeReported_ = false;
  std::vector<eng::Ref<Player_Script>> memberScripts_[2];  // for players and oponents, by MemberScript
  const RestartRule* restart_ = nullptr;  // the rule last run, kept while the phase stays one of its
};
