// One national team of the catalogue: its country name, flag, kit and roster.
// The file form lists the flag design and kit colours; the loader turns them into the flag image and kit material.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/FlagDesign.h"
#include "data/TypeAndName.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Texture.h"

/// Kit colours ("#RRGGBB") of the shirt, shorts and socks.
struct KitColors {
  std::string shirt = "#FFFFFF";
  std::string shorts = "#FFFFFF";
  std::string socks = "#FFFFFF";

  template <class V>
  void Fields(V& v) {
    v("shirt", shirt);
    v("shorts", shorts);
    v("socks", socks);
  }
};

struct FootballTeamData {
  /// The country's identity everywhere (menus, hand-over fields, bracket, profile).
  std::string countryName;
  std::vector<TypeAndName> playerNameAndType;
  FlagDesign flagDesign;
  KitColors kit;

  // Built by the loader from flagDesign and kit.
  /// The kit material put on every figure playing for the country (colour: the shirt).
  eng::Material mat;
  /// Per-part kit materials of a figure: shirt, shorts, socks.
  std::vector<eng::Material> kitParts;
  std::shared_ptr<eng::Sprite> flag;

  template <class V>
  void Fields(V& v) {
    v("countryName", countryName);
    v("playerNameAndType", playerNameAndType);
    v("flag", flagDesign);
    v("kit", kit);
  }
};
