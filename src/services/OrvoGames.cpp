/*
 * Settles which store, terms and privacy pages belong to the running package, then downloads the
 * list of other games. Awake must come first, as it reads the server address and answer prefix,
 * fills in default pages and loads the bundled site catalogue. Start matches the package against
 * that catalogue and launches the download as a coroutine. A missing catalogue, an unknown package
 * or a failed download leaves the earlier values standing.
 */
#include "services/OrvoGames.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "services/ServerAnswer.h"

namespace {
constexpr const char* kSitesAsset = "data/sites.json";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
/// Catalogue addresses may start with "{serverFolderUrl}", which stands for that setting.
std::string Expand(const std::string& address) {
  static const std::string kServer = "{serverFolderUrl}";
  // Searching backwards from position 0 makes this a prefix test, so a placeholder further inside
  // the address is left as it is. With the setting "base/", "{serverFolderUrl}terms.html" becomes
  // "base/terms.html".
  if (address.rfind(kServer, 0) != 0) return address;
  return eng::Settings::Get("serverFolderUrl") + address.substr(kServer.size());
}
}  // namespace

// A site matches when its name occurs anywhere in the package, ignoring case: "Alpha" matches
// "com.alpha.puzzle". The first match in list order wins, so a more specific name must stand
// before a shorter one it contains. An empty name would match every package.
std::optional<OrvoSitesData> OrvoSitesDataScriptable::GetSiteData(std::string_view packageName) const {
  const std::string package = Lower(packageName);
  for (const OrvoSitesData& site : listOfSitesData)
    if (package.find(Lower(site.siteName)) != std::string::npos) return site;
  return std::nullopt;
}

std::shared_ptr<const OrvoSitesDataScriptable> OrvoSitesDataScriptable::Shared() {
  static std::map<std::string, std::shared_ptr<const OrvoSitesDataScriptable>> cache;
  // The resolved path is the key, so the same asset name resolved to another place gets its own
  // entry.
  const std::string path = eng::Assets::PathOf(kSitesAsset);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto loaded = std::make_shared<OrvoSitesDataScriptable>();
  eng::Assets::LoadRecord(kSitesAsset, *loaded);
  // Reached only after a successful load: if loading throws, nothing is cached and the next call
  // tries again.
  cache.emplace(path, loaded);
  return loaded;
}

// Unlike the site lookup this needs the exact package name, case included; an unknown package
// gives an empty string.
std::string OrvoGamesList::GetAppStoreId(std::string_view packageName) const {
  for (const OrvoGameListData& g : gamesdata)
    if (g.packageName == packageName) return g.appStoreId;
  return {};
}

bool ReadGamesAnswer(std::string_view jsonPrefix, std::string_view answer, OrvoGamesList& list, std::string& error) {
  // Parsing works on a copy, so the caller's list changes only once the whole answer has been
  // accepted.
  OrvoGamesList parsed = list;
  if (!server_answer::ReadWrapped(jsonPrefix, answer, true, parsed, error)) return false;
  // Exactly kMaxGames entries still pass; one more rejects the whole answer instead of cutting it
  // short.
  if (parsed.gamesdata.size() > OrvoGames::kMaxGames) {
    error = std::to_string(parsed.gamesdata.size()) + " games, more than " + std::to_string(OrvoGames::kMaxGames);
    return false;
  }
  list = std::move(parsed);
  return true;
}

// Overwrites the pages unconditionally, where Awake fills in only the empty ones.
void OrvoGames::ResetForNewRun() {
  termsOfUseUrl = eng::Settings::Get("termsOfUseUrl");
  privacyPolicyUrl = eng::Settings::Get("privacyPolicyUrl");
  urlPlayStoreAccount = eng::Settings::Get("developerPageUrl");
  urlAppStoreAccount = eng::Settings::Get("appStoreDeveloperPageUrl");
  gamesList = {};
}

void OrvoGames::Awake() {
  dbLink = eng::Settings::Get("serverFolderUrl");
  jsonPrefix = eng::Settings::Get("otherGamesJsonPrefix");
  // The defaults stand until a site matches.
  if (termsOfUseUrl.empty()) termsOfUseUrl = eng::Settings::Get("termsOfUseUrl");
  if (privacyPolicyUrl.empty()) privacyPolicyUrl = eng::Settings::Get("privacyPolicyUrl");
  if (urlPlayStoreAccount.empty()) urlPlayStoreAccount = eng::Settings::Get("developerPageUrl");
  if (urlAppStoreAccount.empty()) urlAppStoreAccount = eng::Settings::Get("appStoreDeveloperPageUrl");
  if (!sitesBasicData) {
    try {
      sitesBasicData = OrvoSitesDataScriptable::Shared();
    } catch (const eng::AssetError& e) {
      // The catalogue pointer stays null after this, which InitializeBasicSitesData treats like a
      // package with no match.
      eng::LogError(e.what());
    }
  }
}

void OrvoGames::Start() {
  InitializeBasicSitesData();
  StartCoroutine(FetchMoreGames("gamesdata"));
}

void OrvoGames::InitializeBasicSitesData() {
  const std::string package = eng::Application::identifier();
  std::optional<OrvoSitesData> site;
  if (sitesBasicData) site = sitesBasicData->GetSiteData(package);
  if (!site) {
    eng::Log("Site Data Not found for the package " + eng::LogSafe(package));
    return;
  }
  urlPlayStoreAccount = Expand(site->urlPlayStoreAccount);
  termsOfUseUrl = Expand(site->termsOfUseUrl);
  privacyPolicyUrl = Expand(site->privacyPolicyUrl);
  // Only this address is optional in a matching site: when empty, the default stays. The other
  // three are replaced whatever they hold.
  if (!site->urlAppStoreAccount.empty()) urlAppStoreAccount = Expand(site->urlAppStoreAccount);
  eng::Log("Developer page " + eng::LogSafe(urlPlayStoreAccount));
}

// The table name is taken by value so that the coroutine owns it; a reference to the caller's
// temporary would dangle once the routine is suspended.
eng::Routine OrvoGames::FetchMoreGames(std::string table) {
  const std::string address = dbLink + moreGamesListFileName;
  auto request = server_answer::Post(address, {{"tablename", table}}, kMaxAnswerBytes);
  co_await eng::WaitForRequest(request);

  const std::string answer = request->text();
  server_answer::LogResponse(answer);
  if (request->result() != eng::WebResult::Success) {
    // Without a server address the game is played offline on purpose; the settings fetch says so once.
    if (!dbLink.empty()) eng::LogWarning("Other games from " + eng::LogSafe(address) + ": " + request->error());
    // Listeners receive the error text here and "Success" after a good answer, so the message is
    // what tells the outcomes apart.
    MoreGamesFetchNotifies.Invoke(request->error());
    co_return;
  }
  std::string error;
  // A rejected answer leaves gamesListData untouched, and gamesList keeps what it held before.
  if (!ReadGamesAnswer(jsonPrefix, answer, gamesListData, error)) {
    eng::LogWarning("Other games from " + eng::LogSafe(address) + ": " + error);
    co_return;
  }
  // Published before the notification, so listeners already find the new games in gamesList.
  gamesList = gamesListData;
  MoreGamesFetchNotifies.Invoke("Success");
}
