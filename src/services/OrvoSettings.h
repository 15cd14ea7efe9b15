// The per-application settings record fetched from the maker's server at start-up, and the notification that a
// fetch ended. The ad controller, the in-house ads and the facade read the published record.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Multicast.h"
#include "platform/core/Routine.h"

/// The settings record; the JSON member names are the field names. A new record has all integers 0, texts empty.
struct OrvoBasicGameSettingsData {
  int sno = 0;
  /// 0 switches all advertising off.
  int adsVisibility = 0;
  std::string packageName;
  std::string bigAd;
  std::string smallAd;
  std::string featureAd;
  std::string exitAd;
  /// Package identifiers of the more-games icons, separated by "|".
  std::string moregamesAd;
  /// Advertising is off when this equals the running version exactly.
  std::string disableAdsVersions;
  /// Minimum gap between interstitials, whole seconds.
  int delayInAds = 0;
  /// 0 or 1; both lead to the one ad controller.
  int adsNetworkPriority = 0;

  template <class V>
  void Fields(V& v) {
    v("sno", sno);
    v("adsVisibility", adsVisibility);
    v("packageName", packageName);
    v("bigAd", bigAd);
    v("smallAd", smallAd);
    v("featureAd", featureAd);
    v("exitAd", exitAd);
    v("moregamesAd", moregamesAd);
    v("disableAdsVersions", disableAdsVersions);
    v("delayInAds", delayInAds);
    v("adsNetworkPriority", adsNetworkPriority);
  }
};

/// The parse wrapper: the answer, behind its prefix, reads as {"basicSettings": [record]}.
struct OrvoBasicGameSettings {
  OrvoBasicGameSettingsData basicSettings;

  template <class V>
  void Fields(V& v) {
    v("basicSettings", basicSettings);
  }
};

/// Listener type of the fetch notification: the message is "Success" or the request's error text.
using GameSettingsFetch = eng::Multicast<std::string_view>;

class OrvoSettings : public eng::Component {
 public:
  /// The published record; the default record from the component's wake-up (or Record()) until a fetch succeeds.
  static inline std::shared_ptr<OrvoBasicGameSettingsData> basicSettings;
  /// Raised when a fetch ends, successfully or not.
  static inline GameSettingsFetch GameSettingsFetchNotifies;

  /// The published record, made as a new default record at first use.
  static OrvoBasicGameSettingsData& Record();

  /// Server folder address, ending in "/" (the "serverFolderUrl" setting).
  std::string gameSettingsLink;
  std::string gameSettingsFileName = "getgamesettings.php";
  /// Value of the "tablename" form field.
  std::string tableName = "basicsettings";
  /// Target of the parse; its record becomes basicSettings. "Not Found" leaves it as it is.
  OrvoBasicGameSettings basicGameSettings;
  /// Put before the answer (the "settingsJsonPrefix" setting), so that prefix + answer + "}" is a wrapper.
  std::string jsonPrefix;

  void Awake() override;
  /// Fetches the settings of the application's own package.
  void Start() override;
  /// Fetches the settings of another package (nothing in the game calls it).
  void FetchGameData(std::string_view packageName);

  /// Largest answer read, bytes.
  static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

 private:
  eng::Routine Fetch(std::string packageName);
};

/// Fills a wrapper from a settings answer as the fetch does: false (with the fault in `error`) when it is not
/// JSON of the record after wrapping; "Not Found" answers leave the wrapper alone and succeed.
bool ReadSettingsAnswer(std::string_view jsonPrefix, std::string_view answer, OrvoBasicGameSettings& wrapper,
                        std::string& error);
