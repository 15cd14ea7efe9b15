#include "services/OrvoSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "services/ServerAnswer.h"

OrvoBasicGameSettingsData& OrvoSettings::Record() {
  // Created on demand, so readers may call this before any component has woken.
  if (!basicSettings) basicSettings = std::make_shared<OrvoBasicGameSettingsData>();
  return *basicSettings;
}

bool ReadSettingsAnswer(std::string_view jsonPrefix, std::string_view answer, OrvoBasicGameSettings& wrapper,
                        std::string& error) {
  return server_answer::ReadWrapped(jsonPrefix, answer, false, wrapper, error);
}

void OrvoSettings::Awake() {
  // Readers see the default record (ads off) until an answer replaces it, also when the fetch fails.
  Record();
  gameSettingsLink = eng::Settings::Get("serverFolderUrl");
  jsonPrefix = eng::Settings::Get("settingsJsonPrefix");
}

void OrvoSettings::Start() { FetchGameData(eng::Application::identifier()); }

// The view is copied into a string because the coroutine may outlive the caller's text.
void OrvoSettings::FetchGameData(std::string_view packageName) { StartCoroutine(Fetch(std::string(packageName))); }

eng::Routine OrvoSettings::Fetch(std::string packageName) {
  const std::string address = gameSettingsLink + gameSettingsFileName;
  auto request =
      server_answer::Post(address, {{"tablename", tableName}, {"packageName", packageName}}, kMaxAnswerBytes);
  co_await eng::WaitForRequest(request);

  const std::string answer = request->text();
  server_answer::LogResponse(answer);
  if (request->result() != eng::WebResult::Success) {
    // No server address is a game played offline on purpose, not a fault; it ends as a failed fetch all the same.
    if (gameSettingsLink.empty())
      eng::Log("Remote settings: no server address, so ads and promotions stay off");
    else
      eng::LogWarning("Remote settings from " + address + ": " + request->error());
    GameSettingsFetchNotifies.Invoke(request->error());
    co_return;
  }
  std::string error;
  if (!ReadSettingsAnswer(jsonPrefix, answer, basicGameSettings, error)) {
    // Not the record after wrapping: nothing is published and nobody is told.
    eng::LogWarning("Remote settings from " + address + ": " + error);
    co_return;
  }
  eng::Log("Form upload complete! " + server_answer::Clip(answer));
  basicSettings = std::make_shared<OrvoBasicGameSettingsData>(basicGameSettings.basicSettings);
  GameSettingsFetchNotifies.Invoke("Success");
}
