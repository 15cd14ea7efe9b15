// The maker's own cross-promotion ads: once remote settings allow ads, the pictures of the big, small, feature,
// exit and more-games slots are downloaded; the overlay shows whatever has arrived.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Texture.h"

/// One ad slot: the promoted application and its downloaded picture.
struct InHouseAdsData {
  /// Empty until a download succeeds.
  std::shared_ptr<eng::Sprite> sprite;
  /// The promoted application's package identifier; also the picture's file name without ".jpg".
  std::string appId;
};

class OrvoInHouseAds : public eng::Component {
 public:
  static inline eng::Ref<OrvoInHouseAds> instance;

  bool disableAds = false;
  std::shared_ptr<InHouseAdsData> bigAdData = std::make_shared<InHouseAdsData>();
  std::shared_ptr<InHouseAdsData> bigAdDataPortrait = std::make_shared<InHouseAdsData>();
  std::shared_ptr<InHouseAdsData> smallAdData = std::make_shared<InHouseAdsData>();
  std::shared_ptr<InHouseAdsData> featureAdData = std::make_shared<InHouseAdsData>();
  std::shared_ptr<InHouseAdsData> exitAdData = std::make_shared<InHouseAdsData>();
  std::vector<std::shared_ptr<InHouseAdsData>> moregamesAdData;
  /// Base address of all pictures, ending in "/" (the "imageFolderUrl" setting).
  std::string imglink;
  /// Most decoded pixel bytes held by all slots together; a picture that would go beyond is refused. Every
  /// picture at the most its slot keeps comes to about 41 MiB.
  std::size_t maxHeldPictureBytes = 48u << 20;

  /// Most more-games icons taken from the settings list.
  static constexpr std::size_t kMaxMoreGames = 32;
  /// Largest picture downloaded, bytes.
  static constexpr std::size_t kMaxPictureBytes = 4u << 20;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The on/off decision on every settings notification.
  void ServerCallBack(std::string_view message);
  /// Names every slot from the settings record and downloads all pictures.
  void StartAds();
  /// Downloads one slot's picture from imglink + folder + "/" + identifier + ".jpg".
  void LoadImage(std::shared_ptr<InHouseAdsData> slot, std::string folder, std::string id,
                 std::function<void()> completion = {});
  /// The picture address of a slot (the identifier percent-encoded, so it stays one file name).
  std::string PictureUrl(std::string_view folder, std::string_view id) const;
  /// The store page of a promoted application (the identifier percent-encoded); empty when the identifier is not a
  /// package name, so nothing else is ever handed to the system's opener.
  static std::string StoreLink(std::string_view appId);
  /// Pictures still being fetched or decoded.
  std::size_t PicturesLoading() const { return fetches_.size(); }

 private:
  /// A slot waiting for a picture, with what the caller of LoadImage asked for.
  struct Waiter {
    std::shared_ptr<InHouseAdsData> slot;
    std::string id;
    std::function<void()> completion;
  };
  /// One address being fetched and decoded, and every slot that wants it.
  struct Fetch {
    eng::RoutineId routine = 0;
    std::vector<Waiter> waiters;
  };

  /// True for an empty identifier or a package name; otherwise false, with a warning naming the field.
  static bool Acceptable(std::string_view id, std::string_view field);
  /// Pixel bytes of the distinct pictures in the slots, leaving out those the waiters' new picture replaces.
  std::size_t HeldPictureBytes(const std::vector<Waiter>& replaced) const;
  eng::Routine LoadPic(std::string address, std::string folder);

  std::map<std::string, Fetch> fetches_;
};
