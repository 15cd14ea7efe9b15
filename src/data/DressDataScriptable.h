// The kit catalogue (assets/data/dress.json): per country, the material of each slot of a figure's material list.
// Read-only once loaded and shared.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Renderer.h"

struct DressDataSub {
  int materialIndex = 0;  ///< slot of a renderer's material list
  eng::Material m;        ///< built from color
  std::string color = "#FFFFFF";

  template <class V>
  void Fields(V& v) {
    v("materialIndex", materialIndex);
    v("color", color);
  }
};

struct DressData {
  std::string countryName;
  std::vector<DressDataSub> listOfData;

  template <class V>
  void Fields(V& v) {
    v("countryName", countryName);
    v("listOfData", listOfData);
  }
};

class DressDataScriptable {
 public:
  static constexpr const char* kAssetPath = "data/dress.json";

  std::vector<DressData> data;

  /// The shipped kit catalogue, loaded on first use. Throws eng::AssetError naming the file and position.
  static std::shared_ptr<const DressDataScriptable> Shared();
  /// Builds a kit catalogue from JSON text; file names the text in errors. Throws eng::AssetError.
  static std::shared_ptr<DressDataScriptable> Parse(std::string_view json, const std::string& file);

  /// The first entry whose country equals countryName exactly, or null.
  const DressData* GetDressDataOf(std::string_view countryName) const;
};
