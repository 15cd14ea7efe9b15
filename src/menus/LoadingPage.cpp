/*
 * Counts updates since the page was enabled, shows the count as bar and percentage, and asks for
 * loadScene at the hundredth.
 */
#include "menus/LoadingPage.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBind.h"
#include "platform/ui/Text.h"

void LoadingPage::OnEnable() {
  kill = false;
  steps_ = 0;
  if (eng::Slider* bar = loadingBar.get()) bar->SetValue(0.0f);
  if (eng::Text* text = textPercentage.get()) text->SetText("0%");
}

void LoadingPage::Update() {
  if (kill) return;
  // Progress follows frames, not the real load: step 37 shows 0.37 and 37%, and at 60 frames a
  // second the page lasts about 1.7 s.
  steps_ = std::min(steps_ + 1, 100);
  const float value = static_cast<float>(steps_) / 100.0f;
  if (eng::Slider* bar = loadingBar.get()) bar->SetValue(value);
  if (eng::Text* text = textPercentage.get()) text->SetText(std::to_string(steps_) + "%");
  if (steps_ >= 100) {
    kill = true;
    if (!loadScene.empty()) runtime().LoadScene(loadScene);
  }
}

void LoadingPage::Bind(eng::UiBinder& v) {
  v(loadingBar, "loadingBar");
  v(textPercentage, "textPercentage");
}
