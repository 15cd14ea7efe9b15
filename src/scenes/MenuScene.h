// The "Menu" scene: the main menu (MenuWF) with its pages over a small stage of dressed avatars, or, when the
// setting "menuLayout" is "secondary", the secondary layout (Menu, ModeSelection, MenuManager, TeamSelection).
#pragma once

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng

class WorldCupSelection;

/// The scene's name.
inline constexpr const char* kMenuScene = "Menu";

/// Registers the builder under "Menu".
void RegisterMenuScene();
/// Builds the menu scene into the runtime.
void BuildMenuScene(eng::Runtime& rt);
/// The tournament bracket layout built into page, with its WorldCupSelection and three displays (the menu's
/// tournament page and the match scene's tournament display share it).
WorldCupSelection& BuildBracket(eng::Runtime& rt, eng::SceneObject& page);
