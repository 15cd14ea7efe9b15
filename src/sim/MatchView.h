// Read-only handles on the live match that the simulator's tools look at: director, ball, squads, keepers.
// Taken once the match scene has started; every handle is weak, so a view never keeps a dead object.
#pragma once

#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

#include "platform/core/Object.h"

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng

class GoalKeeper_Script;
class InGameState_Script;
class Player_Script;
class Sphere;

/// Which side a field player or keeper plays for.
enum class Side { None, You, Opponent };

class MatchView {
 public:
  static constexpr std::size_t kMaxSquad = 16;

  /// Looks the match up in the runtime; false until the director and the ball have started.
  bool Attach(eng::Runtime& runtime);
  bool attached() const;

  InGameState_Script* director() const { return director_.get(); }
  Sphere* ball() const { return ball_.get(); }
  std::size_t playerCount() const { return playerCount_; }
  std::size_t opponentCount() const { return opponentCount_; }
  /// The user's field players, in the director's order; null once gone.
  Player_Script* player(std::size_t i) const { return i < playerCount_ ? players_[i].get() : nullptr; }
  /// The computer's field players.
  Player_Script* opponent(std::size_t i) const { return i < opponentCount_ ? opponents_[i].get() : nullptr; }
  GoalKeeper_Script* keeper() const { return keeper_.get(); }
  GoalKeeper_Script* opponentKeeper() const { return opponentKeeper_.get(); }

  /// The side of a field player or keeper object (by its tag); None for anything else or null.
  static Side SideOf(const eng::SceneObject* object);
  /// The ball's world position (the origin without a ball).
  glm::vec3 ballPosition() const;

 private:
  eng::Ref<InGameState_Script> director_;
  eng::Ref<Sphere> ball_;
  std::array<eng::Ref<Player_Script>, kMaxSquad> players_{};
  std::array<eng::Ref<Player_Script>, kMaxSquad> opponents_{};
  std::size_t playerCount_ = 0;
  std::size_t opponentCount_ = 0;
  eng::Ref<GoalKeeper_Script> keeper_;
  eng::Ref<GoalKeeper_Script> opponentKeeper_;
};
