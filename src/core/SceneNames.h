#pragma once
// The scene names the game's flow depends on, and the tests on them. Shared
// by the level loader and the GUI so the two always agree.
#include <string_view>

namespace tv::scene_names {

inline constexpr std::string_view FUTURE_LEVELS = "FutureLevels";
// Any scene whose lower-cased name contains this is a menu scene.
inline constexpr std::string_view MENU_MARK = "mainmenu";
// Any scene whose lower-cased name contains this is a tutorial level.
inline constexpr std::string_view TUTORIAL_MARK = "tutorial";

bool IsMenuScene(std::string_view name);
bool IsTutorialScene(std::string_view name);

}  // namespace tv::scene_names
