// The first screen of a run: a 2-second splash, then on the very first run the terms page (privacy and terms
// links, continue, close); once the terms are accepted ("IsLoaded" = 1) a short loading animation follows,
// then an app-open ad when one is ready, then the next scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class PrivacyTermsOfUseUI : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> splashScreen;
  eng::Ref<eng::SceneObject> loading_Page;
  eng::Ref<eng::Slider> progressBar_LP;
  std::vector<eng::Ref<eng::Text>> loadingInt_LP;
  eng::Ref<eng::SceneObject> termsOfPage;
  /// Loaded once the loading animation is over (empty: stay).
  std::string nextScene;

  void Start() override;

  void ButtonContinue();
  /// Quits the game.
  void ButtonClose();
  void ButtonPrivacyPolicy();
  void ButtonTermsOfUse();

 private:
  eng::Routine StartRoutine();
  eng::Routine Loading();
};
