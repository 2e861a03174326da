#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/UIResources.h"

namespace tv {

TextureId Text::ResolveTexture(UIResources& resources) { return resources.FontTexture(resources.GetFont(font)); }

void Text::BuildQuads(UIResources& resources, std::vector<UIVertex>& out) {
  _font = &resources.GetFont(font);
  const UIRect r = rect();
  TextSettings s;
  s.size = (std::isfinite(fontSize) && fontSize > 0) ? fontSize : 1.0f;
  s.rectWidth = r.width;
  s.rectHeight = r.height;
  if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
  const int a = static_cast<int>(alignment);
  s.alignH = static_cast<TextAlignH>(a % 3);
  s.alignV = static_cast<TextAlignV>(a / 3);
  s.wrap = wrap && r.width > 0;
  s.richText = richText;
  s.color = Color{color.r, color.g, color.b, 1};
  s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
  LayoutText(*_font, text, s, _layout);
  out.assign(_layout.vertices.begin(), _layout.vertices.end());
}

bool Text::InputsChanged() const {
  return _built.fontSize != fontSize || _built.alignment != alignment || _built.wrap != wrap ||
         _built.richText != richText || _built.lineSpacing != lineSpacing || _built.text != text ||
         _built.font != font;
}

void Text::OnBuilt() {
  _built.text = text;
  _built.font = font;
  _built.fontSize = fontSize;
  _built.alignment = alignment;
  _built.wrap = wrap;
  _built.richText = richText;
  _built.lineSpacing = lineSpacing;
}

}  // namespace tv
