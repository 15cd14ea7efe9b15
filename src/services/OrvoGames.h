// The publisher's addresses (privacy policy, terms of use, developer pages), picked from the shipped catalogue
// of publisher sites by the application's package identifier, and the maker's list of other games from the server.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Multicast.h"
#include "platform/core/Routine.h"

/// One publisher site (a row of the shipped catalogue).
struct OrvoSitesData {
  /// Matched, lower-cased, against the lower-cased package identifier.
  std::string siteName;
  std::string website;
  std::string privacyPolicyUrl;
  std::string termsOfUseUrl;
  std::string urlPlayStoreAccount;
  std::string urlAppStoreAccount;

  template <class V>
  void Fields(V& v) {
    v("siteName", siteName);
    v("website", website);
    v("privacyPolicyUrl", privacyPolicyUrl);
    v("termsOfUseUrl", termsOfUseUrl);
    v("urlPlayStoreAccount", urlPlayStoreAccount);
    v("urlAppStoreAccount", urlAppStoreAccount);
  }
};

/// The shipped catalogue of publisher sites (assets/data/sites.json).
struct OrvoSitesDataScriptable {
  std::vector<OrvoSitesData> listOfSitesData;

  template <class V>
  void Fields(V& v) {
    v("listOfSitesData", listOfSitesData);
  }

  /// The first site whose lower-cased name occurs in the lower-cased package identifier, or none.
  std::optional<OrvoSitesData> GetSiteData(std::string_view packageName) const;
  /// The shipped catalogue; throws eng::AssetError naming the file and the fault.
  static std::shared_ptr<const OrvoSitesDataScriptable> Shared();
};

/// One other game of the maker.
struct OrvoGameListData {
  int sno = 0;
  std::string packageName;
  /// The game's identifier in the second app store.
  std::string appStoreId;

  template <class V>
  void Fields(V& v) {
    v("sno", sno);
    v("packageName", packageName);
    v("appStoreId", appStoreId);
  }
};

struct OrvoGamesList {
  std::vector<OrvoGameListData> gamesdata;

  template <class V>
  void Fields(V& v) {
    v("gamesdata", gamesdata);
  }
  /// The appStoreId of the first row whose packageName equals the argument; empty when none does.
  std::string GetAppStoreId(std::string_view packageName) const;
};

using MoreGamesFetch = eng::Multicast<std::string_view>;

class OrvoGames : public eng::Component {
 public:
  static inline std::string termsOfUseUrl;
  static inline std::string privacyPolicyUrl;
  static inline std::string urlPlayStoreAccount;
  static inline std::string urlAppStoreAccount;
  /// The published other-games list; set after a successful fetch.
  static inline OrvoGamesList gamesList;
  static inline MoreGamesFetch MoreGamesFetchNotifies;

  /// Sets the published addresses to their defaults (the settings) and empties the list (a new run; tests).
  static void ResetForNewRun();

  /// Server folder address, ending in "/" (the "serverFolderUrl" setting).
  std::string dbLink;
  std::string moreGamesListFileName = "getmoregames.php";
  /// Put before the answer (the "otherGamesJsonPrefix" setting).
  std::string jsonPrefix;
  std::shared_ptr<const OrvoSitesDataScriptable> sitesBasicData;
  /// Target of the parse.
  OrvoGamesList gamesListData;

  void Awake() override;
  /// The site selection, then the fetch of the games list.
  void Start() override;
  void InitializeBasicSitesData();

  /// Largest answer read, bytes, and most rows kept.
  static constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
  static constexpr std::size_t kMaxGames = 500;

 private:
  eng::Routine FetchMoreGames(std::string table);
};

/// Reads a games answer as the fetch does: false (with the fault) when it is not the list after wrapping or has
/// more than OrvoGames::kMaxGames rows; "Not Found" answers leave the list alone and succeed.
bool ReadGamesAnswer(std::string_view jsonPrefix, std::string_view answer, OrvoGamesList& list, std::string& error);
