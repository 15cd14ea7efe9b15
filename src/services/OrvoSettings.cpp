#include "services/OrvoSettings.h"

OrvoBasicGameSettingsData& OrvoSettings::Record() {
  if (!basicSettings) basicSettings = std::make_shared<OrvoBasicGameSettingsData>();
  return *basicSettings;
}
