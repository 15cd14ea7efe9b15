// A fresh runtime with the settings the services read, pointed at the stand-in server, every static of the
// services layer started afresh, and an empty in-memory profile.
#pragma once

#include <string>

#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "platform/device/NativeShare.h"
#include "platform/net/StandIn.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/OrvoBridge.h"
#include "services/OrvoGames.h"
#include "services/OrvoInHouseAds.h"
#include "services/OrvoSettings.h"
#include "services/OrvoShare.h"
#include "services/OrvoUI.h"
#include "support/EngineTest.h"

class ServicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::PlayerPrefs::Close();
    eng::Settings::Clear();
    const std::pair<const char*, const char*> settings[] = {
        {"productName", "World Soccer Cup"},
        {"packageId", "com.orvo.worldsoccer"},
        {"version", "1.0.0"},
        {"settingsJsonPrefix", "{\"basicSettings\":"},
        {"otherGamesJsonPrefix", "{\"gamesdata\":"},
        {"storePagePrefix", "https://play.example.com/store/apps/details?id="},
        {"developerPageUrl", "https://play.example.com/store/apps/dev?id=Orvo+Games"},
        {"appStoreDeveloperPageUrl", "https://apps.example.com/developer/orvo-games"},
        {"channelPageUrl", "https://video.example.com/@orvogames?sub_confirmation=1"},
        {"privacyPolicyUrl", "https://orvo.example.com/privacy.html"},
        {"termsOfUseUrl", "https://orvo.example.com/terms.html"},
        {"webTimeoutMs", "20000"},  // a loaded machine answers slowly; tests of a held answer set a short one
    };
    for (const auto& [k, v] : settings) eng::Settings::Set(k, v);
    UseServer("");
    OrvoBridge::ResetForNewRun();
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
    OrvoGames::ResetForNewRun();
    OrvoGames::MoreGamesFetchNotifies.Clear();
    OrvoShare::ResetForNewRun();
    eng::Application::ClearOpened();
    eng::Application::ClearQuit();
    eng::NativeShare::ClearShared();
  }
  void TearDown() override {
    EngineTest::TearDown();
    eng::Settings::Clear();
    eng::PlayerPrefs::Close();
  }

  /// Points the services at the stand-in server in a mode ("" normal, "slow", "garbage", "huge", "error",
  /// "hugepicture"), or at a dead port ("down").
  void UseServer(const std::string& mode) {
    const std::string folder = mode == "down" ? test::DeadFolder() : test::ServerFolder(mode);
    eng::Settings::Set("serverFolderUrl", folder);
    eng::Settings::Set("imageFolderUrl", folder + "images/");
  }

  bool RunUntil(const std::function<bool()>& done, int maxFrames = 12000) {
    return test::RunUntil(*runtime, done, maxFrames);
  }
};
