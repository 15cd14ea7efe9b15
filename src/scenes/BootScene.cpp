// The boot scene and the services objects. Every page comes from a layout file under assets/ui/; the components
// find their pieces there by name.
#include "scenes/BootScene.h"

#include <functional>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/InAppReview.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/core/Assets.h"
#include "data/GameData.h"
#include "menus/MenuWF.h"
#include "scenes/BackKey.h"
#include "services/GooglePlayRate.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoBridge.h"
#include "services/OrvoGames.h"
#include "services/OrvoInHouseAds.h"
#include "services/OrvoSettings.h"
#include "services/OrvoShare.h"
#include "services/OrvoUI.h"
#include "services/PrivacyTermsOfUseUI.h"

namespace {

using eng::SceneObject;

/// The object at a path in a layout built from file; a layout without it is a broken asset.
SceneObject& FindIn(const SceneObject& root, const std::string& file, std::string_view path) {
  // Callers use the returned reference without a check of their own, so a missing piece has to
  // stop here, while the file and path can still be named in the error.
  SceneObject* o = eng::UiLayout::Find(root, path);
  if (!o) throw eng::AssetError(file + ": no object " + std::string(path));
  return *o;
}

/// The in-store review dialog of the desktop: the game's own small page (assets/ui/review.json) with "rate" and
/// "not now"; either closes it.
void ShowReviewDialog(eng::Ref<SceneObject> canvasRef, std::function<void()> done) {
  // With no canvas to build on or no running runtime there is nothing to show, but done still
  // runs, so whoever waits for the dialog to close is not left waiting.
  if (!canvasRef || !eng::Runtime::HasCurrent()) {
    done();
    return;
  }
  eng::Runtime& rt = eng::Runtime::Current();
  rt.Build([&] {
    const std::string file = "ui/review.json";
    SceneObject& page = eng::UiLayout::Build(rt, file, &canvasRef->transform());
    FindIn(page, file, "reviewDialogPanel/textReviewTitle").GetComponent<eng::Text>()->SetText(
        "Enjoying " + eng::Settings::Get("productName") + "?");
    // A click comes after this function has returned, so finish keeps its own copies of done and
    // of a Ref to the page. The Ref is tested first: if the page is already gone, only the
    // destroying is skipped and done still runs.
    auto finish = [pageRef = eng::Ref<SceneObject>(page), done] {
      if (pageRef) eng::Runtime::Current().Destroy(*pageRef);
      done();
    };
    // Both buttons share finish, so the caller learns that the dialog closed but not which button
    // closed it.
    for (const char* path : {"reviewDialogPanel/buttonReviewRate", "reviewDialogPanel/buttonReviewLater"})
      FindIn(page, file, path).GetComponent<eng::Button>()->onClick.AddListener(finish, nullptr);
  });
}

void BuildBoot(eng::Runtime& rt) {
  // Safe to call on every entry to the scene: once the persistent services object exists, the call
  // returns it and builds nothing.
  BuildServicesObjects(rt);

  SceneObject& canvasObject = rt.CreateObject("Canvas");
  canvasObject.AddComponent<eng::Canvas>();
  SceneObject& holder = rt.CreateObject("PrivacyTermsOfUseUI");
  auto& consent = holder.AddComponent<PrivacyTermsOfUseUI>();
  // The choice is made while the scene is being built, so the scenes that may follow must be
  // registered before then. With none registered, nextScene is an empty string.
  consent.nextScene = SceneAfterBoot();

  // The consent screen's pages come from assets/ui/boot.json; the component finds them by name.
  SceneObject& page = eng::UiLayout::Build(rt, "ui/boot.json", &canvasObject.transform());
  auto find = [&](std::string_view path) -> SceneObject& { return FindIn(page, "ui/boot.json", path); };
  // Ties a button to a member function of the consent component. The listener copies the handler
  // pointer, because bind's parameter is gone by the time of a click, and refers to the component
  // itself, which lives on the holder object.
  auto bind = [&](std::string_view path, void (PrivacyTermsOfUseUI::*handler)()) {
    find(path).GetComponent<eng::Button>()->onClick.AddListener([&consent, handler] { (consent.*handler)(); },
                                                                  &consent);
  };
  consent.termsOfPage = find("termsOfPage");
  bind("termsOfPage/termsOfPagePanel/buttonPrivacyPolicy", &PrivacyTermsOfUseUI::ButtonPrivacyPolicy);
  bind("termsOfPage/termsOfPagePanel/buttonTermsOfUse", &PrivacyTermsOfUseUI::ButtonTermsOfUse);
  bind("termsOfPage/termsOfPagePanel/buttonContinue", &PrivacyTermsOfUseUI::ButtonContinue);
  bind("termsOfPage/termsOfPagePanel/buttonClose", &PrivacyTermsOfUseUI::ButtonClose);
  consent.loading_Page = find("loading_Page");
  consent.progressBar_LP = find("loading_Page/progressBar_LP").GetComponent<eng::Slider>();
  // loadingInt_LP is a list, and this layout gives it a single text.
  consent.loadingInt_LP.push_back(find("loading_Page/loadingInt_LP0").GetComponent<eng::Text>());
  consent.splashScreen = find("splashScreen");
  find("splashScreen/textSplashTitle").GetComponent<eng::Text>()->SetText(
      eng::Settings::Get("productName", "World Soccer Cup"));
}

/// The services showcase (assets/ui/showcase.json): buttons that open every service page, for trying them before
/// the menus call them.
class ServicesShowcase : public eng::Component {
 public:
  // BuildShowcase fills these after adding the component, so Update tests textCoins before using
  // it.
  eng::Ref<eng::Text> textCoins;
  eng::Ref<eng::Button> buttonBigAd, buttonMoreGames, buttonExitAd, buttonShareG, buttonSubscribe, buttonReview,
      buttonRate;
  void Update() override {
    // The amount is read again each frame, so coins gained or spent show without any notification.
    // The cast makes it print as a whole number, for example "Coins: 250".
    if (textCoins)
      textCoins->SetText("Coins: " + std::to_string(static_cast<long long>(GameData::GetCurrency(eCurrencyType::gold))));
  }
};

void BuildShowcase(eng::Runtime& rt) {
  BuildServicesObjects(rt);
  SceneObject& canvasObject = rt.CreateObject("Canvas");
  canvasObject.AddComponent<eng::Canvas>();
  // Gives Escape to the overlay's pages while this scene is up.
  canvasObject.AddComponent<BackKeyOverPages>();
  const std::string file = "ui/showcase.json";
  SceneObject& page = eng::UiLayout::Build(rt, file, &canvasObject.transform());
  auto& showcase = page.AddComponent<ServicesShowcase>();
  showcase.textCoins = FindIn(page, file, "textCoins").GetComponent<eng::Text>();
  // One row per button: its object name in the layout, the showcase field that will hold it, and
  // what a click does. The field is a pointer to member, so a single loop can fill differently
  // named fields.
  struct Entry {
    const char* name;
    eng::Ref<eng::Button> ServicesShowcase::*field;
    std::function<void()> run;
  };
  // The actions outlive this table, so they capture nothing local: showcase refers to the
  // component on the page, and the review action asks for the current runtime at the time of the
  // click.
  const Entry entries[] = {
      {"buttonBigAd", &ServicesShowcase::buttonBigAd, [] { OrvoBridge::ShowBigAd(); }},
      {"buttonMoreGames", &ServicesShowcase::buttonMoreGames, [] { OrvoBridge::ShowMoreGames(); }},
      {"buttonExitAd", &ServicesShowcase::buttonExitAd, [] { OrvoBridge::ShowExitAds(); }},
      {"buttonShareG", &ServicesShowcase::buttonShareG, [&showcase] { OrvoShare::WhatsAppShare("G", showcase, {}); }},
      {"buttonSubscribe", &ServicesShowcase::buttonSubscribe,
       [&showcase] { OrvoShare::OnYoutubeSubscribeBy(showcase, {}); }},
      {"buttonReview", &ServicesShowcase::buttonReview, [] { MakeInAppReview(eng::Runtime::Current()); }},
      {"buttonRate", &ServicesShowcase::buttonRate, [] { OrvoBridge::Rate(); }},
  };
  for (const Entry& e : entries) {
    eng::Button* button = FindIn(page, file, e.name).GetComponent<eng::Button>();
    // This reads as showcase.*(e.field): the row picks which of the component's fields receives
    // the button.
    showcase.*e.field = button;
    button->onClick.AddListener(e.run, &showcase);
  }
}

}  // namespace

// The order of the names is the preference. With Menu and Football_Match both registered the
// answer is Menu; with only Desktop_Showcase registered it is that one.
std::string SceneAfterBoot() {
  for (const char* name : {"Menu", "Football_Match", "Desktop_Showcase"})
    if (eng::Runtime::HasScene(name)) return name;
  // An empty name tells the caller that none of the three is registered.
  return {};
}

eng::SceneObject& BuildServicesOverlay(eng::Runtime& rt) {
  SceneObject& canvasObject = rt.CreateObject("OrvoOverlay");
  // The overlay must outlast the scene that first built it, since later scenes get the existing
  // services and do not build it again.
  canvasObject.DontDestroyOnLoad();
  canvasObject.AddComponent<eng::Canvas>().SetSortOrder(100);
  auto& ui = canvasObject.AddComponent<OrvoUI>();
  // The pages come from assets/ui/overlay.json; the overlay holds them by name.
  SceneObject& pages = eng::UiLayout::Build(rt, "ui/overlay.json", &canvasObject.transform());
  auto find = [&](const std::string& path) -> SceneObject& { return FindIn(pages, "ui/overlay.json", path); };
  auto onClick = [&](const std::string& path, std::function<void()> fn) {
    find(path).GetComponent<eng::Button>()->onClick.AddListener(std::move(fn), &ui);
  };
  // Collects one advert's pieces by naming rule: "bigAdContentL" for both path and name gives
  // "bigAdContentL/bigAdContentLImg" and "bigAdContentL/bigAdContentLDownload". Path and name are
  // separate because the feature adverts sit deeper, inside a panel. Without download, btnDownload
  // stays unset.
  auto content = [&](const std::string& path, const std::string& name, bool download) {
    MoreGamesContent c;
    c.rect = find(path);
    c.img = find(path + "/" + name + "Img").GetComponent<eng::Image>();
    if (download) c.btnDownload = find(path + "/" + name + "Download").GetComponent<eng::Button>();
    return c;
  };
  for (const char* suffix : {"P", "L"}) {
    // For "P" these become "rectMoreGamesP" and "rectMoreGamesP/rectMoreGamesPPanel". Renaming an
    // object in the layout breaks these paths, and FindIn then throws.
    const std::string page = std::string("rectMoreGames") + suffix, panel = page + "/" + page + "Panel";
    (*suffix == 'P' ? ui.rectMoreGamesP : ui.rectMoreGamesL) = find(page);
    (*suffix == 'P' ? ui.featureAdContentP : ui.featureAdContentL) =
        content(panel + "/featureAdContent" + suffix, std::string("featureAdContent") + suffix, false);
    auto& cells = *suffix == 'P' ? ui.listOfMoreGamesRectP : ui.listOfMoreGamesRectL;
    // The cells are added in the order of their digits, 0 to 5, so a cell's index in the list
    // matches its name.
    for (int i = 0; i < 6; ++i) cells.push_back(find(panel + "/listOfMoreGamesRect" + suffix + std::to_string(i)));
    onClick(panel + "/buttonCloseMoreGames" + suffix, [&ui] { ui.ButtonCloseMoreGames(); });
  }
  ui.bigAdContentL = content("bigAdContentL", "bigAdContentL", true);
  ui.bigAdContentP = content("bigAdContentP", "bigAdContentP", true);
  ui.exitAdContentL = content("exitAdContentL", "exitAdContentL", true);
  ui.exitAdContentP = content("exitAdContentP", "exitAdContentP", true);
  // The L and P forms of a page close through the same method.
  onClick("bigAdContentL/buttonClosebigAdContentL", [&ui] { ui.ButtonCloseBigAd(); });
  onClick("bigAdContentP/buttonClosebigAdContentP", [&ui] { ui.ButtonCloseBigAd(); });
  onClick("exitAdContentL/buttonCloseexitAdContentL", [&ui] { ui.ButtonCloseExitPic(); });
  onClick("exitAdContentP/buttonCloseexitAdContentP", [&ui] { ui.ButtonCloseExitPic(); });
  ui.objToastMsg = find("objToastMsg");
  ui.textToastMsg = find("objToastMsg/textToastMsg").GetComponent<eng::Text>();

  // The presenter is kept outside this canvas, so it holds a Ref, which ShowReviewDialog tests
  // before building the dialog under it.
  eng::ReviewManager::SetPresenter(
      [canvas = eng::Ref<SceneObject>(canvasObject)](std::function<void()> done) { ShowReviewDialog(canvas, done); });
  return canvasObject;
}

eng::SceneObject& BuildServicesObjects(eng::Runtime& rt) {
  // Only a persistent object counts as the existing services; one of the same name that belongs to
  // a scene does not stop the building.
  if (SceneObject* existing = rt.Find("OrvoServices"); existing && existing->persistent()) return *existing;
  SceneObject& services = rt.CreateObject("OrvoServices");
  services.DontDestroyOnLoad();
  services.AddComponent<OrvoBridge>();
  services.AddComponent<OrvoInHouseAds>();
  services.AddComponent<OrvoShare>();
  services.AddComponent<OrvoGames>();
  services.AddComponent<OrvoSettings>();
  // Built only on this first pass, which keeps the overlay single as well.
  BuildServicesOverlay(rt);
  AddAdServices(rt);  // the ad controller and the ad SDK's overlay, unless the app made them already
  return services;
}

void RegisterBootScene() {
  eng::Runtime::RegisterScene(kBootSceneName, BuildBoot);
  // The menus ask for the rating prompt through this hook.
  MenuWF::inAppReview = [](eng::Runtime& rt) { MakeInAppReview(rt); };
  // SceneAfterBoot does not look for this name, so the boot scene never leads here by itself; it
  // has to be loaded by name.
  eng::Runtime::RegisterScene("Services_Showcase", BuildShowcase);
}
