/*
 * Classifies scenes by searching the lower-cased name for a mark, so capitals and surrounding text
 * do not matter.
 */
#include "core/SceneNames.h"

#include "platform/base/Text.h"

namespace tv::scene_names {

bool IsMenuScene(std::string_view name) { return text::ToLower(name).find(MENU_MARK) != std::string::npos; }

bool IsTutorialScene(std::string_view name) { return text::ToLower(name).find(TUTORIAL_MARK) != std::string::npos; }

}  // namespace tv::scene_names
