// The match notice panel: announces the scorer of a goal and the taker of the first throw-in or corner,
// and leaves through its animator's "Out" trigger, whose clip hides it at the end.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class Player_Script;

class GoalInTheMatch : public eng::Component {
 public:
  static constexpr float kGoalNoticeSeconds = 3.0f;  ///< a scorer notice starts leaving after this
  /// Characters a notice line or a name fits in; texts with this much room take a notice without allocating.
  static constexpr int kTextRoom = 64;

  eng::Ref<eng::Text> textGoalInTheMatch;  ///< the count line
  eng::Ref<eng::Text> textPlayerName;
  eng::Ref<eng::Image> flag;               ///< the player's country flag

  /// Shows "<totalGoal> Goal in this match." for the scorer; leaves by itself after 3 s.
  void OnGoal(Player_Script& player);
  /// Shows "<throwIn> Throw In." for the taker; stays until DisableIn.
  void OnPass(Player_Script& player);
  /// Starts the leaving animation (trigger "Out").
  void DisableIn();
  /// Hides the panel; called by the leaving clip at its end.
  void OnDisableMe();

  void Awake() override;
  void OnEnable() override;

 private:
  void RestartEntry();
  void Show(Player_Script& player, int count, const char* suffix);
};
