// The loading page: a bar that fills over about 100 frames, a percentage text, then the scene load.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Slider;
class UiBinder;
class Text;
}  // namespace eng

class LoadingPage final : public eng::Component {
 public:
  eng::Ref<eng::Slider> loadingBar;
  std::string loadScene;
  eng::Ref<eng::Text> textPercentage;
  /// Set once the page asked for its scene; a page loads at most once per enable.
  bool kill = false;

  static constexpr const char* kLayout = "ui/loading.json";
  void Bind(eng::UiBinder& v);

  void OnEnable() override;
  void Update() override;

 private:
  int steps_ = 0;  // hundredths grown since enabled (the bar's value without rounding drift)
};
