// The "Menu" scene: the main menu (MenuWF) with its pages over a small stage of dressed avatars, or, when the
// setting "menuLayout" is "secondary", the secondary layout (Menu, ModeSelection, MenuManager, TeamSelection).
#pragma once

namespace eng {
class Runtime;
class UiBinder;
}  // namespace eng

/// The scene's name.
inline constexpr const char* kMenuScene = "Menu";

/// Registers the builder under "Menu".
void RegisterMenuScene();
/// Builds the menu scene into the runtime.
void BuildMenuScene(eng::Runtime& rt);
/// The two layouts of the scene and the pages each holds.
inline constexpr const char* kMainMenuLayout = "ui/menu_main.json";
inline constexpr const char* kSecondaryMenuLayout = "ui/menu_secondary.json";
void BindMainMenu(eng::UiBinder& v);
void BindSecondaryMenu(eng::UiBinder& v);
