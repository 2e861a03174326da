#pragma once
// Text: UTF-8 text laid out in the element's rect from a TrueType font
// (see platform/render/TextLayout.h for wrapping and the rich-text tags).
// `font` is a file path (relative to the assets root; empty for the default
// font); a font that cannot be read falls back to the default font with one
// log line. Sizes are in canvas units. Glyph quads are pivot-relative, so the
// mesh-modification hook (Graphic.h) sees y > 0 above the pivot.
// The layout is redone only when the text, font, size, alignment, wrapping,
// rich-text flag, line spacing, rect, colour (rgb), a modifier or the
// reading scale changes.
//
// Reading scale (the player's text size, one for the whole process): every
// Text lays out at fontSize x scale, except that a text which then no longer
// fits its rect (wider than it, or taller than it) takes the largest size
// between fontSize and that which fits (found by halving, about seven extra
// layouts, only on a rebuild that overflows). A scale above 1 therefore
// never makes a text overflow more than it does as authored.
#include <string>

#include "platform/render/TextLayout.h"
#include "platform/ui/Graphic.h"

namespace tv {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace tv

TV_ENUM_NAMES(tv::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")

namespace tv {

class Text : public Graphic {
  TV_COMPONENT(Text)
 public:
  std::string text;
  std::string font;
  float fontSize = 32.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;

  void SetText(std::string value) { text = std::move(value); }

  // Non-finite or not above zero: 1, with one line. Main thread only.
  static void SetReadingScale(float scale);
  static float readingScale() { return s_readingScale; }
  // The size of the last layout (fontSize x reading scale, or what fits).
  float drawnSize() const { return _built.drawnSize; }
  ShaderKind shader() const override { return ShaderKind::Text; }
  TextureId ResolveTexture(UIResources& resources) override;
  // The last layout (lines and sizes), valid until the next rebuild.
  const TextLayout& layout() const { return _layout; }

  static void Reflect(Reflector<Text>& r) {
    r.Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing);
  }

 protected:
  void BuildQuads(UIResources& resources, std::vector<UIVertex>& out) override;
  bool InputsChanged() const override;
  void OnBuilt() override;

 private:
  TextLayout _layout;
  Font* _font = nullptr;
  struct Built {
    std::string text, font;
    float fontSize = -1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true, richText = true;
    float lineSpacing = -1;
    float readingScale = -1;
    float drawnSize = 0;
  } _built;
  float _laidOutSize = 0;
  static inline float s_readingScale = 1.0f;
};

}  // namespace tv
