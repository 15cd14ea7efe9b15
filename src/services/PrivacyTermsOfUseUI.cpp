/*
 * Leads the player from the splash to the next scene. StartRoutine ends after the splash unless
 * the terms were accepted earlier; in that case, or when ButtonContinue is pressed, Loading takes
 * over, and it alone changes the scene.
 */
#include "services/PrivacyTermsOfUseUI.h"

#include "data/StaticData.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/device/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/OrvoBridge.h"
#include "services/OrvoGames.h"

namespace {
void SetShown(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->activeSelf(); }
}  // namespace

void PrivacyTermsOfUseUI::Start() {
  eng::Analytics::Initialize();
  StartCoroutine(StartRoutine());
}

eng::Routine PrivacyTermsOfUseUI::StartRoutine() {
  SetShown(splashScreen, true);
  co_await eng::WaitForSeconds{2.0f};
  SetShown(splashScreen, false);
  // Without the stored flag the routine simply ends, and ButtonContinue has to start Loading.
  if (eng::PlayerPrefs::GetInt("IsLoaded") == 1) StartCoroutine(Loading());
}

eng::Routine PrivacyTermsOfUseUI::Loading() {
  SetShown(termsOfPage, false);
  if (progressBar_LP) progressBar_LP->SetValue(0.0f);
  SetShown(loading_Page, true);
  // The percentage follows a timer, not real work: 101 steps of 0.01 s ask for about 1 second.
  for (int i = 0; i <= 100; ++i) {
    if (progressBar_LP) progressBar_LP->SetValue(static_cast<float>(i) / 100.0f);
    const std::string percent = std::to_string(i) + "%";
    for (const auto& t : loadingInt_LP)
      if (t) t->SetText(percent);
    co_await eng::WaitForSeconds{0.01f};
  }
  co_await eng::WaitForSeconds{0.2f};
  if (OrvoBridge::IsOpenAdAvailable()) OrvoBridge::ShowOpenAd();
  // An empty or unknown scene name leaves the loading page up at 100%.
  if (!nextScene.empty() && eng::Runtime::HasScene(nextScene)) runtime().LoadScene(nextScene);
}

void PrivacyTermsOfUseUI::ButtonContinue() {
  StaticData::ButtonClick();
  // A second press would start another Loading beside the first.
  if (Shown(loading_Page)) return;
  eng::PlayerPrefs::SetInt("IsLoaded", 1);
  StartCoroutine(Loading());
}

void PrivacyTermsOfUseUI::ButtonClose() {
  StaticData::ButtonClick();
  eng::Application::Quit();
}

void PrivacyTermsOfUseUI::ButtonPrivacyPolicy() {
  StaticData::ButtonClick();
  eng::Application::OpenURL(OrvoGames::privacyPolicyUrl);
}

void PrivacyTermsOfUseUI::ButtonTermsOfUse() {
  StaticData::ButtonClick();
  eng::Application::OpenURL(OrvoGames::termsOfUseUrl);
}
