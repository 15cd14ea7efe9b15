/*
 * Connects the pause buttons to three handlers, with resume and close sharing one. Resuming only
 * raises onResume and leaves the time scale alone; the two handlers that load a scene reset it
 * themselves.
 */
#include "menus/PausePage.h"

#include "data/StaticData.h"
#include "menus/PageHelpers.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiBind.h"

void PausePage::Start() {
  PageHelpers::Bind(buttonResume, this, &PausePage::ButtonResume);
  PageHelpers::Bind(buttonClose, this, &PausePage::ButtonResume);
  PageHelpers::Bind(buttonRestart, this, &PausePage::ButtonRestart);
  PageHelpers::Bind(buttonHome, this, &PausePage::ButtonHome);
}

void PausePage::ButtonResume() {
  StaticData::ButtonClick();
  onResume.Invoke();
}

void PausePage::ButtonRestart() {
  StaticData::ButtonClick();
  runtime().ReloadScene();
  // The time scale is not part of the scene, so a paused value would carry over into the reloaded
  // one.
  eng::Time::SetTimeScale(1.0f);
}

void PausePage::ButtonHome() {
  StaticData::ButtonClick();
  runtime().LoadScene("Menu");
  eng::Time::SetTimeScale(1.0f);
}

void PausePage::Bind(eng::UiBinder& v) {
  v(buttonResume, "buttonResume");
  v(buttonRestart, "buttonRestart");
  v(buttonHome, "buttonHome");
  v(buttonClose, "buttonClose");
}
