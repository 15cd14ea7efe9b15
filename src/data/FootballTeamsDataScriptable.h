// The catalogue of national teams (assets/data/teams.json): flags, kits and rosters, with the lookups the menus
// and the match use. Read-only once loaded and shared; list order is each country's index in the grids.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/FootballTeamData.h"

class FootballTeamsDataScriptable {
 public:
  static constexpr const char* kAssetPath = "data/teams.json";
  static constexpr int kFlagWidth = 96;
  static constexpr int kFlagHeight = 64;
  /// Teams a shipped catalogue must hold: the player's country and a bracket of 8 drawn from the entries after
  /// the first.
  static constexpr size_t kMinTeams = 9;

  std::vector<FootballTeamData> data;

  /// The shipped catalogue, loaded on first use and kept for the run. Throws eng::AssetError naming the file
  /// and the faulty position or member.
  static std::shared_ptr<const FootballTeamsDataScriptable> Shared();
  /// Loads a catalogue asset (relative to the assets folder) that must hold what the game needs: kMinTeams
  /// teams and a player of every type. Throws eng::AssetError naming the file.
  static std::shared_ptr<FootballTeamsDataScriptable> Load(std::string_view relativePath);
  /// Builds a catalogue from JSON text (at most 256 teams of at most 64 players); file names the text in
  /// errors. Throws eng::AssetError.
  static std::shared_ptr<FootballTeamsDataScriptable> Parse(std::string_view json, const std::string& file);

  /// The flag of the first team whose name equals countryName exactly; null when none does.
  std::shared_ptr<eng::Sprite> GetFlag(std::string_view countryName) const;
  /// The type of roster line teamId (lowered to the last line) of the team; attacker when no team matches.
  EPlayerType GetPlayerType(std::string_view countryName, int teamId) const;
  /// The name of roster line teamId (lowered to the last line) of the team; "Hero" when no team matches.
  std::string GetTeamName(std::string_view countryName, int teamId) const;
  /// Entry id (lowered to the last) of the pool of every roster name of that type, all teams in order.
  /// The country does not narrow the pool, so every squad shows the same names for the same slots.
  std::string GetPlayerName(std::string_view countryName, int id, EPlayerType playerType) const;
  /// A country other than forCountry (ignoring letter case), drawn uniformly with the runtime's generator;
  /// empty when there is none.
  std::string GetAnOpponentFor(std::string_view forCountry) const;

  /// The first team with exactly that name, or null.
  const FootballTeamData* Find(std::string_view countryName) const;
};
