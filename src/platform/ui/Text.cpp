/*
 * Turns a string into glyph quads, shrinking it when the reading scale makes it overflow.
 * BuildQuads fills the settings, lays out and searches for a size; OnBuilt records the inputs
 * used, and InputsChanged compares against that record. The scale is part of the record, so a new
 * one reaches existing texts without a list of them.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/ui/UIResources.h"

namespace tv {

namespace {

// Each step halves the gap, so seven leave 1/128 of it: 0.25 units between 32 and 64.
constexpr int FIT_STEPS = 7;
// Half a unit: a layout that touches the rect's edge still fits.
constexpr float FIT_SLACK = 0.5f;

// A rect side of zero or less sets no limit.
bool Overflows(const TextLayout& layout, const TextSettings& s) {
  return (s.rectWidth > 0 && layout.width > s.rectWidth + FIT_SLACK) ||
         (s.rectHeight > 0 && layout.height > s.rectHeight + FIT_SLACK);
}

}  // namespace

void Text::SetReadingScale(float scale) {
  if (!std::isfinite(scale) || !(scale > 0)) {
    LogWarning("Text: reading scale ", scale, " is not a positive number; 1 is used");
    scale = 1.0f;
  }
  s_readingScale = scale;
}

TextureId Text::ResolveTexture(UIResources& resources) { return resources.FontTexture(resources.GetFont(font)); }

void Text::BuildQuads(UIResources& resources, std::vector<UIVertex>& out) {
  _font = &resources.GetFont(font);
  const UIRect r = rect();
  TextSettings s;
  const float authored = (std::isfinite(fontSize) && fontSize > 0) ? fontSize : 1.0f;
  s.size = authored * s_readingScale;
  s.rectWidth = r.width;
  s.rectHeight = r.height;
  if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
  // Relies on TextAnchor running in rows of three: MiddleRight is 5, so 5 % 3 gives column 2 and 5
  // / 3 gives row 1.
  const int a = static_cast<int>(alignment);
  s.alignH = static_cast<TextAlignH>(a % 3);
  s.alignV = static_cast<TextAlignV>(a / 3);
  s.wrap = wrap && r.width > 0;
  s.richText = richText;
  s.color = Color{color.r, color.g, color.b, 1};
  s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
  LayoutText(*_font, text, s, _layout);
  if (s.size > authored && Overflows(_layout, s)) {
    // The largest size in [authored, scaled] that fits; the authored size when none does.
    float fits = authored, overflows = s.size;
    for (int i = 0; i < FIT_STEPS; ++i) {
      s.size = 0.5f * (fits + overflows);
      LayoutText(*_font, text, s, _layout);
      (Overflows(_layout, s) ? overflows : fits) = s.size;
    }
    s.size = fits;
    // The last trial may have been one that overflowed, so the layout is redone at the size kept.
    LayoutText(*_font, text, s, _layout);
  }
  _laidOutSize = s.size;
  out.assign(_layout.vertices.begin(), _layout.vertices.end());
}

bool Text::InputsChanged() const {
  return _built.fontSize != fontSize || _built.alignment != alignment || _built.wrap != wrap ||
         _built.richText != richText || _built.lineSpacing != lineSpacing || _built.text != text ||
         _built.font != font || _built.readingScale != s_readingScale;
}

// Must copy each field that InputsChanged compares; one left out would keep reporting a change
// after the build.
void Text::OnBuilt() {
  _built.text = text;
  _built.font = font;
  _built.fontSize = fontSize;
  _built.alignment = alignment;
  _built.wrap = wrap;
  _built.richText = richText;
  _built.lineSpacing = lineSpacing;
  _built.readingScale = s_readingScale;
  _built.drawnSize = _laidOutSize;
}

}  // namespace tv
