// The boot scene and the services objects. The overlay pages are made from small tables of named pieces, so
// they can move into layout files without changing the components that find them.
#include "scenes/BootScene.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/InAppReview.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/core/Assets.h"
#include "data/GameData.h"
#include "menus/MenuWF.h"
#include "scenes/SceneParts.h"
#include "services/GooglePlayRate.h"
#include "services/OrvoBridge.h"
#include "services/OrvoGames.h"
#include "services/OrvoInHouseAds.h"
#include "services/OrvoSettings.h"
#include "services/OrvoShare.h"
#include "services/OrvoUI.h"
#include "services/PrivacyTermsOfUseUI.h"

namespace {

using eng::Color;
using eng::SceneObject;
using SceneParts::AddImage;
using SceneParts::AddText;
using SceneParts::UiObject;

const Color kDim = Color::FromBytes(0, 0, 0, 170);
const Color kPanel = Color::FromBytes(22, 40, 70);
const Color kGreen = Color::FromBytes(40, 150, 70);
const Color kRed = Color::FromBytes(190, 50, 50);
const Color kBlue = Color::FromBytes(40, 100, 190);
const Color kGrey = Color::FromBytes(90, 95, 110);

/// An object that fills its parent.
SceneObject& Fill(eng::Runtime& rt, std::string name, SceneObject& parent) {
  SceneObject& o = rt.CreateObject(std::move(name), &parent.transform());
  auto& rect = o.AddComponent<eng::RectTransform>();
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetSize(0.0f, 0.0f);
  return o;
}

eng::Button& Button(eng::Runtime& rt, std::string name, SceneObject& parent, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size, std::string label, Color color, std::function<void()> onClick,
                    eng::Component* owner) {
  SceneObject& o = UiObject(rt, name, parent, anchor, position, size);
  AddImage(o, color, true);
  auto& button = o.AddComponent<eng::Button>();
  SceneObject& caption = UiObject(rt, name + "Label", o, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
  AddText(caption, std::move(label), size.y >= 60.0f ? 28 : 22);
  if (onClick) button.onClick.AddListener(std::move(onClick), owner);
  return button;
}

eng::Text& Label(eng::Runtime& rt, std::string name, SceneObject& parent, glm::vec2 anchor, glm::vec2 position,
                 glm::vec2 size, std::string text, int fontSize, Color color = Color::White()) {
  SceneObject& o = UiObject(rt, std::move(name), parent, anchor, position, size);
  return AddText(o, std::move(text), fontSize, color);
}

/// The in-store review dialog of the desktop: the game's own small page with "rate" and "not now".
void ShowReviewDialog(eng::Ref<SceneObject> canvasRef, std::function<void()> done) {
  if (!canvasRef || !eng::Runtime::HasCurrent()) {
    done();
    return;
  }
  eng::Runtime& rt = eng::Runtime::Current();
  SceneObject* page = nullptr;
  rt.Build([&] {
    page = &Fill(rt, "reviewDialog", *canvasRef);
    AddImage(*page, kDim, true);
    SceneObject& panel = UiObject(rt, "reviewDialogPanel", *page, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 300.0f});
    AddImage(panel, kPanel, true);
    Label(rt, "textReviewTitle", panel, {0.5f, 1.0f}, {0.0f, -60.0f}, {520.0f, 50.0f},
          "Enjoying " + eng::Settings::Get("productName") + "?", 28);
    Label(rt, "textReviewStars", panel, {0.5f, 0.5f}, {0.0f, 10.0f}, {520.0f, 50.0f}, "* * * * *", 40,
          Color::FromBytes(250, 200, 40));
    auto finish = [pageRef = eng::Ref<SceneObject>(page), done] {
      if (pageRef) eng::Runtime::Current().Destroy(*pageRef);
      done();
    };
    Button(rt, "buttonReviewRate", panel, {0.5f, 0.0f}, {-130.0f, 55.0f}, {220.0f, 64.0f}, "RATE", kGreen, finish,
           nullptr);
    Button(rt, "buttonReviewLater", panel, {0.5f, 0.0f}, {130.0f, 55.0f}, {220.0f, 64.0f}, "NOT NOW", kGrey, finish,
           nullptr);
  });
}

void BuildBoot(eng::Runtime& rt) {
  BuildServicesObjects(rt);

  SceneObject& canvasObject = rt.CreateObject("Canvas");
  canvasObject.AddComponent<eng::Canvas>();
  SceneObject& holder = rt.CreateObject("PrivacyTermsOfUseUI");
  auto& consent = holder.AddComponent<PrivacyTermsOfUseUI>();
  consent.nextScene = SceneAfterBoot();

  // The consent screen's pages come from assets/ui/boot.json; the component finds them by name.
  SceneObject& page = eng::UiLayout::Build(rt, "ui/boot.json", &canvasObject.transform());
  auto find = [&](std::string_view path) -> SceneObject& {
    SceneObject* o = eng::UiLayout::Find(page, path);
    if (!o) throw eng::AssetError("ui/boot.json: no object " + std::string(path));
    return *o;
  };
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
  consent.loadingInt_LP.push_back(find("loading_Page/loadingInt_LP0").GetComponent<eng::Text>());
  consent.splashScreen = find("splashScreen");
  find("splashScreen/textSplashTitle").GetComponent<eng::Text>()->SetText(
      eng::Settings::Get("productName", "World Soccer Cup"));
}

/// The services showcase: buttons that open every service page, for trying them before the menus call them.
class ServicesShowcase : public eng::Component {
 public:
  eng::Ref<eng::Text> textCoins;
  void Update() override {
    if (textCoins)
      textCoins->SetText("Coins: " + std::to_string(static_cast<long long>(GameData::GetCurrency(eCurrencyType::gold))));
  }
};

void BuildShowcase(eng::Runtime& rt) {
  BuildServicesObjects(rt);
  SceneObject& canvasObject = rt.CreateObject("Canvas");
  canvasObject.AddComponent<eng::Canvas>();
  SceneObject& page = Fill(rt, "servicesShowcase", canvasObject);
  AddImage(page, Color::FromBytes(18, 60, 36), true);
  auto& showcase = page.AddComponent<ServicesShowcase>();
  showcase.textCoins = Label(rt, "textCoins", page, {0.5f, 1.0f}, {0.0f, -50.0f}, {600.0f, 50.0f}, "", 32);
  struct Entry {
    const char* name;
    const char* label;
    std::function<void()> run;
  };
  const std::vector<Entry> entries = {
      {"buttonBigAd", "Big ad", [] { OrvoBridge::ShowBigAd(); }},
      {"buttonMoreGames", "More games", [] { OrvoBridge::ShowMoreGames(); }},
      {"buttonExitAd", "Exit ad", [] { OrvoBridge::ShowExitAds(); }},
      {"buttonShareG", "Share (1000)", [&showcase] { OrvoShare::WhatsAppShare("G", showcase, {}); }},
      {"buttonSubscribe", "Channel (1000)", [&showcase] { OrvoShare::OnYoutubeSubscribeBy(showcase, {}); }},
      {"buttonReview", "Review", [] { MakeInAppReview(eng::Runtime::Current()); }},
      {"buttonRate", "Store page", [] { OrvoBridge::Rate(); }},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const glm::vec2 at{(static_cast<float>(i % 2) - 0.5f) * 340.0f, 170.0f - static_cast<float>(i / 2) * 100.0f};
    Button(rt, entries[i].name, page, {0.5f, 0.5f}, at, {300.0f, 70.0f}, entries[i].label, kBlue, entries[i].run,
           &showcase);
  }
}

}  // namespace

std::string SceneAfterBoot() {
  for (const char* name : {"Menu", "Football_Match", "Desktop_Showcase"})
    if (eng::Runtime::HasScene(name)) return name;
  return {};
}

eng::SceneObject& BuildServicesOverlay(eng::Runtime& rt) {
  SceneObject& canvasObject = rt.CreateObject("OrvoOverlay");
  canvasObject.DontDestroyOnLoad();
  canvasObject.AddComponent<eng::Canvas>().SetSortOrder(100);
  auto& ui = canvasObject.AddComponent<OrvoUI>();
  // The pages come from assets/ui/overlay.json; the overlay holds them by name.
  SceneObject& pages = eng::UiLayout::Build(rt, "ui/overlay.json", &canvasObject.transform());
  auto find = [&](const std::string& path) -> SceneObject& {
    SceneObject* o = eng::UiLayout::Find(pages, path);
    if (!o) throw eng::AssetError("ui/overlay.json: no object " + path);
    return *o;
  };
  auto onClick = [&](const std::string& path, std::function<void()> fn) {
    find(path).GetComponent<eng::Button>()->onClick.AddListener(std::move(fn), &ui);
  };
  auto content = [&](const std::string& path, const std::string& name, bool download) {
    MoreGamesContent c;
    c.rect = find(path);
    c.img = find(path + "/" + name + "Img").GetComponent<eng::Image>();
    if (download) c.btnDownload = find(path + "/" + name + "Download").GetComponent<eng::Button>();
    return c;
  };
  for (const char* suffix : {"P", "L"}) {
    const std::string page = std::string("rectMoreGames") + suffix, panel = page + "/" + page + "Panel";
    (*suffix == 'P' ? ui.rectMoreGamesP : ui.rectMoreGamesL) = find(page);
    (*suffix == 'P' ? ui.featureAdContentP : ui.featureAdContentL) =
        content(panel + "/featureAdContent" + suffix, std::string("featureAdContent") + suffix, false);
    auto& cells = *suffix == 'P' ? ui.listOfMoreGamesRectP : ui.listOfMoreGamesRectL;
    for (int i = 0; i < 6; ++i) cells.push_back(find(panel + "/listOfMoreGamesRect" + suffix + std::to_string(i)));
    onClick(panel + "/buttonCloseMoreGames" + suffix, [&ui] { ui.ButtonCloseMoreGames(); });
  }
  ui.bigAdContentL = content("bigAdContentL", "bigAdContentL", true);
  ui.bigAdContentP = content("bigAdContentP", "bigAdContentP", true);
  ui.exitAdContentL = content("exitAdContentL", "exitAdContentL", true);
  ui.exitAdContentP = content("exitAdContentP", "exitAdContentP", true);
  onClick("bigAdContentL/buttonClosebigAdContentL", [&ui] { ui.ButtonCloseBigAd(); });
  onClick("bigAdContentP/buttonClosebigAdContentP", [&ui] { ui.ButtonCloseBigAd(); });
  onClick("exitAdContentL/buttonCloseexitAdContentL", [&ui] { ui.ButtonCloseExitPic(); });
  onClick("exitAdContentP/buttonCloseexitAdContentP", [&ui] { ui.ButtonCloseExitPic(); });
  ui.objToastMsg = find("objToastMsg");
  ui.textToastMsg = find("objToastMsg/textToastMsg").GetComponent<eng::Text>();

  eng::ReviewManager::SetPresenter(
      [canvas = eng::Ref<SceneObject>(canvasObject)](std::function<void()> done) { ShowReviewDialog(canvas, done); });
  return canvasObject;
}

eng::SceneObject& BuildServicesObjects(eng::Runtime& rt) {
  if (SceneObject* existing = rt.Find("OrvoServices"); existing && existing->persistent()) return *existing;
  SceneObject& services = rt.CreateObject("OrvoServices");
  services.DontDestroyOnLoad();
  services.AddComponent<OrvoBridge>();
  services.AddComponent<OrvoInHouseAds>();
  services.AddComponent<OrvoShare>();
  services.AddComponent<OrvoGames>();
  services.AddComponent<OrvoSettings>();
  BuildServicesOverlay(rt);
  AddAdServices(rt);  // the ad controller and the ad SDK's overlay, unless the app made them already
  return services;
}

void RegisterBootScene() {
  eng::Runtime::RegisterScene(kBootSceneName, BuildBoot);
  // The menus ask for the rating prompt through this hook.
  MenuWF::inAppReview = [](eng::Runtime& rt) { MakeInAppReview(rt); };
  eng::Runtime::RegisterScene("Services_Showcase", BuildShowcase);
}
