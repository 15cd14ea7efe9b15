/*
 * Binds the page's controls by path and gives each switch the preference name it reads and writes,
 * which must be in place before the switch first refreshes.
 */
#include "menus/SettingsPage.h"

#include "menus/OnOffButton.h"
#include "platform/ui/UiBind.h"

void SettingsPage::Bind(eng::UiBinder& v) {
  v(buttonSound, "Panel/buttonSound");
  v(buttonVibration, "Panel/buttonVibration");
  v(switchMusic, "Panel/switchMusic");
  v(buttonSettingClose, "Panel/buttonSettingClose");
  if (OnOffButton* sw = buttonSound.get()) sw->prefString = "Sound";
  if (OnOffButton* sw = buttonVibration.get()) sw->prefString = "Vibration";
  if (SwitchBtn* sw = switchMusic.get()) sw->prefStr = "Music";
}
