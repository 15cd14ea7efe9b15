// The boot scene "Boot": the services objects that live for the whole run (facade, remote settings, other games,
// in-house ads, share rewards, and the overlay with toasts and promotion pages), then the consent
// screen, which hands over to "Menu" (or, while the game has no menu, the next best scene).
#pragma once

#include <string>

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng

inline constexpr const char* kBootSceneName = "Boot";

/// Registers "Boot", and "Services_Showcase" (a page of buttons that open every service page).
void RegisterBootScene();
/// The scene the consent screen hands over to: "Menu", else "Football_Match", else "Desktop_Showcase".
std::string SceneAfterBoot();
/// Builds the services objects (kept across scene loads) unless they exist already; returns their root.
eng::SceneObject& BuildServicesObjects(eng::Runtime& runtime);
/// Builds the overlay canvas with OrvoUI and its pages (toast, more games, big ad, exit ad, review dialog).
eng::SceneObject& BuildServicesOverlay(eng::Runtime& runtime);
