// The tournament bracket: the draw of a first stage of eight, a second stage of four and a final opponent,
// its displays, and the step to the next match after a tournament win: first round, semi-final, final. The
// bracket lives in the run's tournament record, so the match scene's display shows what the menu drew.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Text;
class UiBinder;
}  // namespace eng

class FootballTeamsDataScriptable;
class WorldCupDataScriptable;

/// One display of the bracket: slot 0 the user's country, slot 1 the opponent of that display, then the others.
class WorldCupVersus final : public eng::Component {
 public:
  std::vector<eng::Ref<eng::Text>> listOfCountryName;
  /// Writes name k into slot k wherever both exist; other slots keep their text.
  void SetNames(const std::vector<std::string>& names);
  void Bind(eng::UiBinder& v);
};

class WorldCupSelection final : public eng::Component {
 public:
  /// The stage of the current match, from 1 (the first round; set back to 1 when a menu is created); it is
  /// played on display worldCup - 1.
  static inline int worldCup = 1;

  WorldCupDataScriptable* data = nullptr;
  std::shared_ptr<const FootballTeamsDataScriptable> dataTeams;
  std::vector<eng::Ref<WorldCupVersus>> listOfVersusUI;

  static constexpr const char* kLayout = "ui/bracket.json";
  /// The three displays: first stage, second stage, final.
  void Bind(eng::UiBinder& v);

  /// Draws a new bracket when a menu is alive, then refreshes the displays.
  void SetWorldCup();
  /// After a tournament win: moves to the next stage, shows its display and takes its opponent; false when the
  /// final was won.
  bool NextMatch();

  void Awake() override;
  void Start() override { SetWorldCup(); }

 private:
  void Draw();
};
