/*
 * Loads the national teams from JSON, builds each team's flag and kit, and answers lookups on the
 * result. Parse reads and checks any catalogue; Load adds the minimum contents the game needs;
 * Shared keeps one loaded catalogue per assets path. The lookups only read the data and fall back
 * to a default when nothing matches, so callers need no error handling for an unknown country or
 * an empty roster.
 */
#include "data/FootballTeamsDataScriptable.h"

#include <algorithm>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Compare.h"
#include "platform/core/Random.h"
#include "platform/serial/Json.h"

namespace {

/// The file form: { "teams": [ ... ] }.
struct TeamsFile {
  std::vector<FootballTeamData> teams;

  template <class V>
  void Fields(V& v) {
    v("teams", teams);
  }
};


// The colour must have been checked beforehand: a failed parse is ignored here and leaves the
// material's default colour.
eng::Material KitMaterial(const std::string& name, const std::string& color) {
  eng::Material m;
  m.name = name;
  ParseHexColor(color, m.color);
  return m;
}

// Far more than any catalogue holds; each team paints a flag when it loads, so a damaged file with a
// hundred thousand teams would stall start-up.
constexpr size_t kMaxTeams = 256;
constexpr size_t kMaxRosterLines = 64;

/// Checks what the record walk cannot (colours, enum ranges, names, sizes) and builds the flag and kit.
void Finish(FootballTeamsDataScriptable& catalogue, const std::string& file) {
  // Receives parsed colours that are needed only for the yes or no answer.
  eng::Color ignored;
  if (catalogue.data.size() > kMaxTeams) {
    throw eng::AssetError(file + ": teams: " + std::to_string(catalogue.data.size()) + " teams, more than " +
                          std::to_string(kMaxTeams));
  }
  for (size_t t = 0; t < catalogue.data.size(); ++t) {
    FootballTeamData& team = catalogue.data[t];
    const std::string at = file + ": teams[" + std::to_string(t) + "]";
    if (team.countryName.empty()) throw eng::AssetError(at + ".countryName: a team needs a country name");
    if (team.playerNameAndType.size() > kMaxRosterLines) {
      throw eng::AssetError(at + ".playerNameAndType: " + std::to_string(team.playerNameAndType.size()) +
                            " players, more than " + std::to_string(kMaxRosterLines));
    }
    for (size_t p = 0; p < team.playerNameAndType.size(); ++p) {
      const TypeAndName& line = team.playerNameAndType[p];
      const std::string lineAt = at + ".playerNameAndType[" + std::to_string(p) + "]";
      if (line.playerName.empty()) throw eng::AssetError(lineAt + ".playerName: a player needs a name");
      // The number is checked against the four roles because an enum can hold any int; a player
      // with another value would match no role in GetPlayerName.
      const int type = static_cast<int>(line.playerType);
      if (type < 0 || type > 3) {
        throw eng::AssetError(lineAt + ".playerType: expected 0 to 3, got " + std::to_string(type));
      }
    }
    // This has to come before Paint, which relies on at least one stripe and on weights above 0.
    const std::string problem = team.flagDesign.Problem();
    if (!problem.empty()) throw eng::AssetError(at + ".flag." + problem);
    const std::pair<const char*, const std::string*> parts[] = {
        {"shirt", &team.kit.shirt}, {"shorts", &team.kit.shorts}, {"socks", &team.kit.socks}};
    // Start from an empty list so that the parts end up at exactly 0 shirt, 1 shorts and 2 socks,
    // the order in which a figure's slots are filled.
    team.kitParts.clear();
    for (const auto& [part, color] : parts) {
      if (!ParseHexColor(*color, ignored)) {
        throw eng::AssetError(at + ".kit." + part + ": expected \"#RRGGBB\", got \"" + *color + "\"");
      }
      team.kitParts.push_back(KitMaterial(team.countryName + " " + part, *color));
    }
    team.mat = KitMaterial(team.countryName + " kit", team.kit.shirt);
    auto texture = team.flagDesign.Paint(FootballTeamsDataScriptable::kFlagWidth,
                                         FootballTeamsDataScriptable::kFlagHeight);
    texture->name = team.countryName + " flag";
    team.flag = eng::Sprite::Create(texture);
    team.flag->name = texture->name;
  }
}

}  // namespace

std::shared_ptr<FootballTeamsDataScriptable> FootballTeamsDataScriptable::Parse(std::string_view json,
                                                                               const std::string& file) {
  // The try block covers Finish as well, so running out of memory while painting flags is reported
  // with the file name, just like running out while reading.
  try {
    TeamsFile parsed;
    eng::FromJson(json, parsed);
    auto catalogue = std::make_shared<FootballTeamsDataScriptable>();
    catalogue->data = std::move(parsed.teams);
    // Team count and role coverage are not checked at this point, so a small catalogue parses here
    // and is refused only by Load.
    Finish(*catalogue, file);
    return catalogue;
  } catch (const eng::ParseError& error) {
    throw eng::AssetError(eng::Assets::Describe(file, error));
  } catch (const std::bad_alloc&) {
    throw eng::AssetError(file + ": not enough memory to load the catalogue");
  }
}

std::shared_ptr<FootballTeamsDataScriptable> FootballTeamsDataScriptable::Load(std::string_view relativePath) {
  const std::string file = eng::Assets::PathOf(relativePath);
  std::shared_ptr<FootballTeamsDataScriptable> catalogue = Parse(eng::Assets::ReadText(relativePath), file);
  // What the game asks of the catalogue, told at load rather than in the middle of a menu or a match.
  if (catalogue->data.size() < kMinTeams) {
    throw eng::AssetError(file + ": teams: " + std::to_string(catalogue->data.size()) +
                          (catalogue->data.size() == 1 ? " team" : " teams") + ", the game needs at least " +
                          std::to_string(kMinTeams) + " (a tournament draws 8 countries from the entries after "
                          "the first, the player's own among them)");
  }
  // Each of the four roles must occur somewhere in the catalogue, not in every team. Rosters
  // holding only roles 0, 1 and 3 fail at type 2; without this check GetPlayerName would answer
  // "Hero" for every player of that role.
  for (int type = 0; type <= 3; ++type) {
    bool found = false;
    for (const FootballTeamData& team : catalogue->data)
      for (const TypeAndName& line : team.playerNameAndType) found = found || static_cast<int>(line.playerType) == type;
    if (!found) {
      throw eng::AssetError(file + ": teams: no player of type " + std::to_string(type) +
                            " in any roster; every squad has such a slot");
    }
  }
  return catalogue;
}

std::shared_ptr<const FootballTeamsDataScriptable> FootballTeamsDataScriptable::Shared() {
  // Keyed by the full path so a test that points the assets folder elsewhere gets its own catalogue.
  static std::map<std::string, std::shared_ptr<const FootballTeamsDataScriptable>> cache;
  const std::string path = eng::Assets::PathOf(kAssetPath);
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  // A failed load throws before the cache is touched, so a later call reads the file again.
  // Entries are never removed, which keeps pointers into a shared catalogue valid for the rest of
  // the run.
  std::shared_ptr<const FootballTeamsDataScriptable> loaded = Load(kAssetPath);
  cache.emplace(path, loaded);
  return loaded;
}

// Exact match including letter case, and the first of two teams with the same name wins; the
// loader does not refuse duplicates. The pointer belongs to the catalogue and must not outlive it.
const FootballTeamData* FootballTeamsDataScriptable::Find(std::string_view countryName) const {
  for (const FootballTeamData& team : data)
    if (team.countryName == countryName) return &team;
  return nullptr;
}

// The flag is shared with the catalogue, not copied; an unknown country gives null.
std::shared_ptr<eng::Sprite> FootballTeamsDataScriptable::GetFlag(std::string_view countryName) const {
  const FootballTeamData* team = Find(countryName);
  return team ? team->flag : nullptr;
}

namespace {
// An empty roster has no line to give; it reads like a missing team rather than crashing.
const TypeAndName* RosterLine(const FootballTeamData* team, int teamId) {
  if (!team || team->playerNameAndType.empty()) return nullptr;
  const int last = static_cast<int>(team->playerNameAndType.size()) - 1;
  return &team->playerNameAndType[static_cast<size_t>(std::clamp(teamId, 0, last))];
}
}  // namespace

// The number is a position in the country's own roster, as in GetTeamName, so the same pair of
// arguments yields the role and name of one player. With no line to read, the role is attacker.
EPlayerType FootballTeamsDataScriptable::GetPlayerType(std::string_view countryName, int teamId) const {
  const TypeAndName* line = RosterLine(Find(countryName), teamId);
  return line ? line->playerType : EPlayerType::attacker;
}

std::string FootballTeamsDataScriptable::GetTeamName(std::string_view countryName, int teamId) const {
  const TypeAndName* line = RosterLine(Find(countryName), teamId);
  return line ? line->playerName : std::string("Hero");
}

// The pool is every player of the role across all teams; the country plays no part in the choice.
// If the first team has 2 goalkeepers and the second has 1, id 2 is the second team's keeper.
std::string FootballTeamsDataScriptable::GetPlayerName(std::string_view /*countryName*/, int id,
                                                       EPlayerType playerType) const {
  // Walk the pool in catalogue and roster order without building it: entry id, else the last one.
  const TypeAndName* chosen = nullptr;
  int index = 0;
  for (const FootballTeamData& team : data) {
    for (const TypeAndName& line : team.playerNameAndType) {
      if (line.playerType != playerType) continue;
      // Remembered before the id test, so running off the end leaves the pool's last player. With
      // 3 in the pool, id 7 gives the third, and so does a negative id, which index never equals.
      chosen = &line;
      if (index == id) return line.playerName;
      ++index;
    }
  }
  return chosen ? chosen->playerName : std::string("Hero");
}

// Letter case is ignored, unlike in Find, so a country is not drawn against itself when only the
// spelling of capitals differs. The result is empty when no other country exists.
std::string FootballTeamsDataScriptable::GetAnOpponentFor(std::string_view forCountry) const {
  std::vector<const FootballTeamData*> others;
  for (const FootballTeamData& team : data)
    if (!eng::EqualsIgnoreCase(team.countryName, forCountry)) others.push_back(&team);
  if (others.empty()) return {};
  // The draw relies on Range leaving out its upper bound: with 3 others the index must be 0, 1 or
  // 2. The empty list was handled above, so there is at least one to draw.
  return others[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(others.size())))]->countryName;
}
