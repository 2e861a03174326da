#pragma once
// Colour-free cues of the puzzles, shown while the comfort option
// symbolsOnLines is on: the art's paths (tools/asset-gen CueArt.h) and the
// small objects that show them, made at run time under the puzzle's own
// objects and destroyed with them. Main thread only.
#include <string>

#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "puzzles/LinesTypes.h"

namespace tv {

class GameObject;
class RectTransform;
class UIImage;

namespace cues {

inline constexpr const char* PATTERN_NAME = "PATTERN";
inline constexpr const char* MARK_NAME = "FLASH_MARK";
inline constexpr const char* OUTLINE_NAME = "PRESSED_OUTLINE";
// How long a flash's tick or cross shows.
inline constexpr float MARK_SECONDS = 0.6f;

// The live options' symbolsOnLines; false without a GameSettings.
bool On();

std::string SymbolSprite(int line);                 // line's anchor symbol
std::string PatternSprite(int line, bool vertical);  // line's path pattern
std::string PressedSprite();
std::string MarkSprite(bool success);  // tick or cross

// Dark on a light line colour, light on a dark one.
Color PatternColor(Color line);

// Shows (making it when first needed) or hides the pattern over a segment's
// line: the line's own rectangle of points, in the pattern of its index, in
// PatternColor(lineColor) (the line's own colour, not a flash's).
void ShowPattern(const LineSegment& segment, bool shown, Color lineColor);

// A plain image child of `parent` (no raycast target), centred on the
// parent's pivot, `size` units, showing `sprite`.
UIImage* MakeImage(RectTransform& parent, const char* name, const std::string& sprite, Vector2 size);

}  // namespace cues
}  // namespace tv
