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
#include "data/GameData.h"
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

/// A promotion's picture with a button on it (a tap opens the store page).
/// A full-screen one first dims the screen under the picture.
MoreGamesContent Promotion(eng::Runtime& rt, std::string name, SceneObject& parent, glm::vec2 position,
                           glm::vec2 size, bool withDownload, bool fullScreen = false) {
  MoreGamesContent c;
  SceneObject& root = UiObject(rt, name, parent, {0.5f, 0.5f}, position, size);
  c.rect = root;
  if (fullScreen) AddImage(UiObject(rt, name + "Dim", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {4000.0f, 4000.0f}), kDim, true);
  SceneObject& picture = UiObject(rt, name + "Img", root, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
  c.img = AddImage(picture, Color::White(), true);
  picture.AddComponent<eng::Button>();
  if (withDownload) {
    SceneObject& download = UiObject(rt, name + "Download", root, {0.5f, 0.0f}, {0.0f, 30.0f}, {220.0f, 54.0f});
    AddImage(download, kGreen, true);
    c.btnDownload = download.AddComponent<eng::Button>();
    AddText(UiObject(rt, name + "DownloadLabel", download, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 54.0f}), "PLAY NOW", 22);
  }
  return c;
}

/// One icon cell: "IconMask/Icon" (an image with a button) and "Download" (a button).
SceneObject& IconCell(eng::Runtime& rt, std::string name, SceneObject& parent, glm::vec2 position) {
  SceneObject& cell = UiObject(rt, std::move(name), parent, {0.5f, 0.5f}, position, {170.0f, 230.0f});
  AddImage(cell, Color::FromBytes(255, 255, 255, 30));
  SceneObject& mask = UiObject(rt, "IconMask", cell, {0.5f, 1.0f}, {0.0f, -85.0f}, {150.0f, 150.0f});
  SceneObject& icon = UiObject(rt, "Icon", mask, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
  AddImage(icon, Color::White(), true);
  icon.AddComponent<eng::Button>();
  SceneObject& download = UiObject(rt, "Download", cell, {0.5f, 0.0f}, {0.0f, 28.0f}, {150.0f, 44.0f});
  AddImage(download, kGreen, true);
  download.AddComponent<eng::Button>();
  AddText(UiObject(rt, "DownloadLabel", download, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 44.0f}), "GET", 22);
  return cell;
}

/// A full-screen page: a dim layer that catches the pointer, hidden at first.
SceneObject& Page(eng::Runtime& rt, std::string name, SceneObject& parent) {
  SceneObject& page = Fill(rt, std::move(name), parent);
  AddImage(page, kDim, true);
  page.SetActive(false);
  return page;
}

/// The more-games panel in one orientation: the feature ad over a grid of icon cells.
void MoreGamesPanel(eng::Runtime& rt, OrvoUI& ui, SceneObject& canvas, bool portrait) {
  const std::string suffix = portrait ? "P" : "L";
  SceneObject& page = Page(rt, "rectMoreGames" + suffix, canvas);
  (portrait ? ui.rectMoreGamesP : ui.rectMoreGamesL) = page;
  const glm::vec2 panelSize = portrait ? glm::vec2{660.0f, 1160.0f} : glm::vec2{1180.0f, 680.0f};
  SceneObject& panel = UiObject(rt, "rectMoreGames" + suffix + "Panel", page, {0.5f, 0.5f}, {0.0f, 0.0f}, panelSize);
  AddImage(panel, kPanel, true);
  Label(rt, "textMoreGamesTitle" + suffix, panel, {0.5f, 1.0f}, {0.0f, -34.0f}, {600.0f, 50.0f}, "MORE GAMES", 32);
  const glm::vec2 featurePos = portrait ? glm::vec2{0.0f, 370.0f} : glm::vec2{0.0f, 125.0f};
  const glm::vec2 featureSize = portrait ? glm::vec2{600.0f, 240.0f} : glm::vec2{650.0f, 260.0f};
  MoreGamesContent feature = Promotion(rt, "featureAdContent" + suffix, panel, featurePos, featureSize, false);
  (portrait ? ui.featureAdContentP : ui.featureAdContentL) = feature;
  auto& cells = portrait ? ui.listOfMoreGamesRectP : ui.listOfMoreGamesRectL;
  for (int i = 0; i < 6; ++i) {
    const glm::vec2 at = portrait ? glm::vec2{(i % 3 - 1) * 195.0f, 70.0f - (i / 3) * 250.0f}
                                  : glm::vec2{(i - 2.5f) * 185.0f, -175.0f};
    cells.push_back(IconCell(rt, "listOfMoreGamesRect" + suffix + std::to_string(i), panel, at));
  }
  Button(rt, "buttonCloseMoreGames" + suffix, panel, {1.0f, 1.0f}, {-40.0f, -40.0f}, {60.0f, 60.0f}, "X", kRed,
         [&ui] { ui.ButtonCloseMoreGames(); }, &ui);
}

/// A full-screen promotion (big ad or exit ad) in one orientation, with its close button.
MoreGamesContent FullPromotion(eng::Runtime& rt, OrvoUI& ui, SceneObject& canvas, const std::string& name,
                               glm::vec2 size, std::function<void()> close) {
  MoreGamesContent c = Promotion(rt, name, canvas, {0.0f, 0.0f}, size, true, true);
  SceneObject& root = *c.rect;
  Button(rt, "buttonClose" + name, root, {1.0f, 1.0f}, {-30.0f, -30.0f}, {60.0f, 60.0f}, "X", kRed, std::move(close),
         &ui);
  root.SetActive(false);
  return c;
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

  // Under the splash: the terms page, left for the user on the first run.
  SceneObject& terms = Fill(rt, "termsOfPage", canvasObject);
  AddImage(terms, Color::FromBytes(14, 70, 40), true);
  SceneObject& panel = UiObject(rt, "termsOfPagePanel", terms, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 520.0f});
  AddImage(panel, kPanel, true);
  Label(rt, "textTermsTitle", panel, {0.5f, 1.0f}, {0.0f, -55.0f}, {700.0f, 60.0f}, "Welcome!", 40);
  Label(rt, "textTermsBody", panel, {0.5f, 1.0f}, {0.0f, -140.0f}, {700.0f, 90.0f},
        "Please read our Privacy Policy and Terms of Use. By tapping Continue you accept them.", 22);
  Button(rt, "buttonPrivacyPolicy", panel, {0.5f, 0.5f}, {-170.0f, -10.0f}, {300.0f, 60.0f}, "Privacy Policy", kBlue,
         [&consent] { consent.ButtonPrivacyPolicy(); }, &consent);
  Button(rt, "buttonTermsOfUse", panel, {0.5f, 0.5f}, {170.0f, -10.0f}, {300.0f, 60.0f}, "Terms of Use", kBlue,
         [&consent] { consent.ButtonTermsOfUse(); }, &consent);
  Button(rt, "buttonContinue", panel, {0.5f, 0.0f}, {0.0f, 80.0f}, {360.0f, 76.0f}, "CONTINUE", kGreen,
         [&consent] { consent.ButtonContinue(); }, &consent);
  Button(rt, "buttonClose", panel, {1.0f, 1.0f}, {-36.0f, -36.0f}, {56.0f, 56.0f}, "X", kRed,
         [&consent] { consent.ButtonClose(); }, &consent);
  consent.termsOfPage = terms;

  SceneObject& loading = Fill(rt, "loading_Page", canvasObject);
  AddImage(loading, Color::FromBytes(10, 30, 60), true);
  Label(rt, "textLoading", loading, {0.5f, 0.5f}, {0.0f, 80.0f}, {600.0f, 60.0f}, "LOADING", 40);
  SceneObject& bar = UiObject(rt, "progressBar_LP", loading, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 34.0f});
  AddImage(bar, Color::FromBytes(255, 255, 255, 50));
  SceneObject& fill = Fill(rt, "progressBar_LPFill", bar);
  auto& fillImage = AddImage(fill, kGreen);
  fillImage.SetFillMethod(eng::FillMethod::Horizontal);
  auto& slider = bar.AddComponent<eng::Slider>();
  slider.SetInteractable(false);
  slider.SetFillImage(&fillImage);
  consent.progressBar_LP = slider;
  consent.loadingInt_LP.push_back(Label(rt, "loadingInt_LP0", loading, {0.5f, 0.5f}, {0.0f, -60.0f},
                                        {300.0f, 50.0f}, "0%", 30));
  loading.SetActive(false);
  consent.loading_Page = loading;

  SceneObject& splash = Fill(rt, "splashScreen", canvasObject);
  AddImage(splash, Color::FromBytes(12, 24, 48), true);
  Label(rt, "textSplashTitle", splash, {0.5f, 0.5f}, {0.0f, 40.0f}, {1000.0f, 90.0f},
        eng::Settings::Get("productName", "World Soccer Cup"), 64);
  Label(rt, "textSplashMaker", splash, {0.5f, 0.5f}, {0.0f, -50.0f}, {800.0f, 50.0f}, "ORVO GAMES", 28,
        Color::FromBytes(250, 200, 40));
  consent.splashScreen = splash;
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

  MoreGamesPanel(rt, ui, canvasObject, true);
  MoreGamesPanel(rt, ui, canvasObject, false);
  ui.bigAdContentL = FullPromotion(rt, ui, canvasObject, "bigAdContentL", {1024.0f, 576.0f}, [&ui] { ui.ButtonCloseBigAd(); });
  ui.bigAdContentP = FullPromotion(rt, ui, canvasObject, "bigAdContentP", {405.0f, 720.0f}, [&ui] { ui.ButtonCloseBigAd(); });
  ui.exitAdContentL = FullPromotion(rt, ui, canvasObject, "exitAdContentL", {560.0f, 560.0f}, [&ui] { ui.ButtonCloseExitPic(); });
  ui.exitAdContentP = FullPromotion(rt, ui, canvasObject, "exitAdContentP", {560.0f, 560.0f}, [&ui] { ui.ButtonCloseExitPic(); });

  SceneObject& toast = UiObject(rt, "objToastMsg", canvasObject, {0.5f, 0.0f}, {0.0f, 110.0f}, {820.0f, 70.0f});
  AddImage(toast, Color::FromBytes(0, 0, 0, 200));
  ui.textToastMsg = Label(rt, "textToastMsg", toast, {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 66.0f}, "", 24);
  toast.SetActive(false);
  ui.objToastMsg = toast;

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
  eng::Runtime::RegisterScene("Services_Showcase", BuildShowcase);
}
