// The settings server's answer as the remote-settings fetch reads it: "Not Found", a one-row array, or a fault
// named in one line; never an exception or a crash.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "services/OrvoSettings.h"

SOCCER_FUZZ_TARGET(settings_answer) {
  OrvoBasicGameSettings wrapper;
  std::string error;
  ReadSettingsAnswer("{\"basicSettings\":", input, wrapper, error);
}
