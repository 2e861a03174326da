#pragma once
// Lays out UTF-8 text in a rectangle as one quad per visible glyph.
// Coordinates: pixels (or the canvas' local units), y up, relative to the
// rect's pivot: the rect spans x in [-pivot.x*w, (1-pivot.x)*w] and y in
// [-pivot.y*h, (1-pivot.y)*h]. Each quad is 4 UIVertex in the order
// top-left, top-right, bottom-right, bottom-left; uv address the font atlas.
// Wrapping breaks at the last space that fits (the space is dropped), or
// inside a word longer than the rect; '\n' always breaks. Text that does not
// fit vertically overflows (nothing is clipped).
// Rich text (when enabled): <size=N> ... </size> (N in pixels), <color=#RRGGBB>
// or <color=#RRGGBBAA> ... </color>, nestable; <b>, <i> and their closers are
// accepted and ignored; any other '<' is plain text. Invalid UTF-8 bytes read
// as U+FFFD.
// Threads: main thread (the font's atlas grows while laying out).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RenderTypes.h"

namespace tv {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextSettings {
  float size = 32;  // pixels
  float rectWidth = 0;
  float rectHeight = 0;
  Vector2 pivot{0.5f, 0.5f};
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Top;
  bool wrap = true;      // needs rectWidth > 0
  bool richText = true;
  Color color{1, 1, 1, 1};
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct TextLine {
  std::uint32_t firstGlyph = 0;  // index of the line's first glyph in the laid-out characters
  std::uint32_t glyphCount = 0;  // characters on the line (spaces included, the break dropped)
  float width = 0;               // without trailing spaces
  float height = 0;
  float left = 0;                // x of the line's start, pivot-relative
  float baseline = 0;            // y of the baseline, pivot-relative
};

// Result of LayoutText; pass the same object every frame to reuse its storage.
struct TextLayout {
  std::vector<UIVertex> vertices;  // 4 per visible glyph
  std::vector<TextLine> lines;
  float width = 0;   // widest line
  float height = 0;  // sum of line heights

  struct Char {
    char32_t codepoint = 0;
    float size = 0;
    Color color;
  };
  std::vector<Char> chars;  // the text after tag parsing (scratch, kept for reuse)
  std::vector<float> sizeStack;
  std::vector<Color> colorStack;
};

// Decodes one code point at `pos` and advances it; invalid sequences give U+FFFD
// and advance by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

void LayoutText(Font& font, std::string_view utf8, const TextSettings& settings, TextLayout& out);

}  // namespace tv
