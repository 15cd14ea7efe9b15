/*
 * Turns the kit catalogue's JSON text into checked records with ready materials and looks them up
 * by country. Parse reads the whole text first, then checks sizes, slot numbers and colours, and
 * throws at the first problem, so a caller never receives a half-built catalogue. Shared runs
 * Parse once per assets path and hands out the same read-only object afterwards.
 */
#include "data/DressDataScriptable.h"

#include <map>

#include "data/FlagDesign.h"
#include "platform/core/Assets.h"
#include "platform/serial/Json.h"

namespace {
struct DressFile {
  std::vector<DressData> dresses;

  template <class V>
  void Fields(V& v) {
    v("dresses", dresses);
  }
};
}  // namespace

namespace {
constexpr size_t kMaxDresses = 256;
constexpr size_t kMaxSlots = 16;
}  // namespace

std::shared_ptr<DressDataScriptable> DressDataScriptable::Parse(std::string_view json, const std::string& file) {
  DressFile parsed;
  try {
    eng::FromJson(json, parsed);
  } catch (const eng::ParseError& error) {
    throw eng::AssetError(eng::Assets::Describe(file, error));
  } catch (const std::bad_alloc&) {
    throw eng::AssetError(file + ": not enough memory to load the kit catalogue");
  }
  auto catalogue = std::make_shared<DressDataScriptable>();
  catalogue->data = std::move(parsed.dresses);
  if (catalogue->data.size() > kMaxDresses) {
    throw eng::AssetError(file + ": dresses: " + std::to_string(catalogue->data.size()) + " entries, more than " +
                          std::to_string(kMaxDresses));
  }
  for (size_t d = 0; d < catalogue->data.size(); ++d) {
    DressData& dress = catalogue->data[d];
    // The count is checked before the slots are walked, so an oversized list fails before any of
    // its materials is built.
    if (dress.listOfData.size() > kMaxSlots) {
      throw eng::AssetError(file + ": dresses[" + std::to_string(d) + "].listOfData: " +
                            std::to_string(dress.listOfData.size()) + " slots, more than " + std::to_string(kMaxSlots));
    }
    for (size_t s = 0; s < dress.listOfData.size(); ++s) {
      DressDataSub& sub = dress.listOfData[s];
      // Zero-based position for the error text, such as "dresses[2].listOfData[0]" for the third
      // country's first slot.
      const std::string at = file + ": dresses[" + std::to_string(d) + "].listOfData[" + std::to_string(s) + "]";
      if (sub.materialIndex < 0) throw eng::AssetError(at + ".materialIndex: must be 0 or more");
      // The check also fills the material: the parsed colour lands in sub.m.color.
      if (!ParseHexColor(sub.color, sub.m.color)) {
        throw eng::AssetError(at + ".color: expected \"#RRGGBB\", got \"" + sub.color + "\"");
      }
      sub.m.name = dress.countryName + " slot " + std::to_string(sub.materialIndex);
    }
  }
  return catalogue;
}

std::shared_ptr<const DressDataScriptable> DressDataScriptable::Shared() {
  static std::map<std::string, std::shared_ptr<const DressDataScriptable>> cache;
  const std::string path = eng::Assets::PathOf(kAssetPath);
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  // If reading or parsing throws, nothing is stored and the next call tries again.
  std::shared_ptr<const DressDataScriptable> loaded = Parse(eng::Assets::ReadText(kAssetPath), path);
  cache.emplace(path, loaded);
  return loaded;
}

const DressData* DressDataScriptable::GetDressDataOf(std::string_view countryName) const {
  // Letter case counts here. The pointer refers into data, so it is valid only while the catalogue
  // lives and the list is unchanged.
  for (const DressData& dress : data)
    if (dress.countryName == countryName) return &dress;
  return nullptr;
}
