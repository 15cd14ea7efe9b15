// The shooting mini-game's controller: picks the level, runs the level clock, turns a drag over the ground
// into a curved shot, loads the balls one by one, runs the kick, moves the camera rig, counts goals and opens
// the result pages.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class Runtime;
class SceneObject;
class Text;
}  // namespace eng

class FootballMiniLevelManager;
class PlayerMiniGame;
class PracticePage;
class TimeUpPage;

class FootballMini : public eng::Component {
 public:
  /// The live controller, set when it wakes.
  static inline eng::Ref<FootballMini> intance;

  eng::Ref<eng::SceneObject> endPointBezier;      ///< the shot curve's end
  eng::Ref<eng::SceneObject> middlePointBezier;   ///< the shot curve's middle
  eng::Ref<eng::SceneObject> cameraGrp;           ///< the camera rig
  eng::Ref<eng::SceneObject> cameraDrawPosition;  ///< the drawing view
  eng::Ref<eng::SceneObject> cameraKickPos;       ///< the kicking view
  eng::Ref<eng::Text> textTimer;
  eng::Ref<eng::Button> buttonPause;
  eng::Ref<eng::SceneObject> pausePage;
  std::vector<eng::Ref<eng::SceneObject>> balls;  ///< every ball spawned in the scene, in order
  eng::Ref<eng::Text> textGoal;
  eng::Ref<eng::Text> textLevel;                  ///< "Level N", the stored level being played
  std::vector<eng::Ref<FootballMiniLevelManager>> listOfMiniLevel;  ///< by level number; 0 is never played
  eng::Ref<FootballMiniLevelManager> currentLevel;
  int currentGoals = 0;
  double startTime = 0.0;                            ///< game seconds from which the level clock counts
  std::vector<eng::Ref<eng::SceneObject>> listOfBallHit;  ///< balls that have scored
  eng::Ref<eng::SceneObject> goalFlyer;
  eng::Ref<eng::SceneObject> targetPage;
  eng::Ref<eng::Text> textTarget;
  eng::Ref<eng::Button> buttonTargetPageOk;
  eng::Ref<eng::SceneObject> targetPont;            ///< follows the finger over the ground
  std::vector<glm::vec3> points;                    ///< ground points of the current drag
  eng::Ref<PlayerMiniGame> player;
  eng::Ref<eng::SceneObject> pointToLoadBall;
  bool allowSwipe = false;
  eng::Ref<eng::SceneObject> helpDraw;
  glm::vec2 lastMousePos{0.0f};
  float forwardForce = 0.0f;                        ///< speed of the ball past its curve; 80 once created
  eng::Ref<PracticePage> practicePage;
  eng::Ref<TimeUpPage> timeUpPage;
  eng::Ref<eng::SceneObject> soccerBall;
  /// The ball prefab: builds one ball (SoccerMiniBall, rigid body, disabled path follower), hidden.
  std::function<eng::SceneObject&(eng::Runtime&)> soccerBallTemplate;

  void SetGoal();
  void UpdateGoalText();
  void ShowTarget();
  void HandleTimer();
  eng::Routine LoadBall();
  eng::Routine TryKick();
  /// The curve's middle for a release at `release`: of the drag's points in the middle stretch of the shot
  /// (a quarter to two thirds of the way from the ball), the first that lies farthest to the side of the line
  /// from the ball to the release; with none there, the middle of that line. Height 3 either way.
  glm::vec3 GetBestMiddlePoint(const glm::vec3& release) const;
  /// The same choice for drag points from a ball at `ball` (world positions; only x and z count).
  static glm::vec3 BestMiddlePoint(const std::vector<glm::vec3>& points, const glm::vec3& ball, const glm::vec3& release);
  void OnGoal(eng::SceneObject& obj);
  void OnHitACollider();
  void OnCompleteBallTravel();
  void ShowResult();
  void ButtonPause();
  void HidePause();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// The drag: pointer down, held and released over the ground.
  void HandleSwipe();
  /// Stops the current ball's curve and sends it on at speed along (sign) its forward direction.
  void EndShot(float sign);
  /// Once a result page shows the level is over: no drawing, no kick, no new ball.
  bool LevelOver() const;
  static bool Shown(const eng::Ref<eng::SceneObject>& o);

  bool swipeStarted_ = false;  ///< the pointer went down on the pitch (not on a button or page) while a ball waited
};
