/*
 * Neither switch keeps the setting itself: a click writes "ON" or "OFF" under the component's
 * preference name, and Refresh reads it back to redraw. The name has to be set before Start, which
 * draws the stored state at once.
 */
#include "menus/OnOffButton.h"

#include "data/GameData.h"
#include "data/SoundManager.h"
#include "data/StaticData.h"
#include "menus/MenuWF.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"

void OnOffButton::Start() {
  if (eng::Button* b = GetComponent<eng::Button>()) b->onClick.AddListener([this] {
    StaticData::ButtonClick();
    ButtonSwitch();
  }, this);
  Refresh();
}

void OnOffButton::Refresh() {
  const bool on = GameData::IsOnOff(prefString, "ON");
  if (eng::Image* image = img.get()) {
    // One sprite is enough to choose sprites over colours; the state without one then gets a null
    // sprite.
    if (spriteOn || spriteOff) image->SetSprite(on ? spriteOn : spriteOff);
    else image->SetColor(on ? colorOn : colorOff);
  }
  if (eng::Text* t = textState.get()) t->SetText(on ? "ON" : "OFF");
  // Start comes through here too, so the stored sound choice is applied when the switch starts,
  // not only on a click.
  if (prefString == "Sound") SoundManager::ApplySoundSwitch();
}

void OnOffButton::ButtonSwitch() {
  GameData::SetIsONOff(prefString, GameData::IsOnOff(prefString, "ON") ? "OFF" : "ON");
  Refresh();
}

void SwitchBtn::Start() {
  Refresh();
  if (eng::Button* b = btnOn.get()) b->onClick.AddListener([this] {
    StaticData::ButtonClick();
    ButtonSwitch("ON");
  }, this);
  if (eng::Button* b = btnOff.get()) b->onClick.AddListener([this] {
    StaticData::ButtonClick();
    ButtonSwitch("OFF");
  }, this);
}

void SwitchBtn::Refresh() {
  // Any text but "OFF" counts as on, so just one of the two images is active.
  const bool off = eng::PlayerPrefs::GetString(prefStr, "") == "OFF";
  if (eng::Image* i = imgBtnOff.get()) i->gameObject().SetActive(off);
  if (eng::Image* i = imgBtnOn.get()) i->gameObject().SetActive(!off);
  if (MenuWF* menu = MenuWF::instance.get()) menu->CheckForMenuBg();
}

void SwitchBtn::ButtonSwitch(const std::string& val) {
  GameData::SetIsONOff(prefStr, val);
  Refresh();
}

void OnOffButton::Bind(eng::UiBinder& v) {
  v(img, "img");
  v(textState, "img/textState");
}

void SwitchBtn::Bind(eng::UiBinder& v) {
  v(btnOn, "btnOn");
  v(btnOff, "btnOff");
  v(imgBtnOn, "imgBtnOn");
  v(imgBtnOff, "imgBtnOff");
}
