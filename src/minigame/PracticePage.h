// The level-complete page of the shooting mini-game: rates the shooting by the balls used, advances the
// stored level when it is first shown, and goes on to the next level.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class PracticePage : public eng::Component {
 public:
  eng::Ref<eng::Button> butttonNext;  ///< play the next level
  eng::Ref<eng::Text> textResult;     ///< the rating word
  eng::Ref<eng::Text> textTotalBalls; ///< balls used

  /// The rating word for the balls used against the goals needed.
  static const char* Rating(int totalBallUsed, int totalGoals);
  /// Fills and shows the page.
  void ShowResult(int totalBallUsed, int totalGoals);

  void Start() override;
};
