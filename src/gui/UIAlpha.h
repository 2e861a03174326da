#pragma once
// UIAlpha: fades the alpha of a canvas group, a UI image, a UI text and one
// colour property of a mesh renderer's own material copy, each when set
// (red, green and blue are kept). The alpha of a play is `_lerpCurve`
// evaluated at the progress (forward) or at 1 - progress (backward), not
// clamped, so forward plays run from the curve's value at 0 to its value at 1.
//
// Per frame while playing: the delay counts down first (nothing else
// happens while it is above 0); then the progress advances, the alpha is
// applied, and on the frame the progress reaches 1 the play ends and the end
// callback is called. `_playOnStart` plays forward when the component
// starts. ResetToStart / ResetToEnd apply the curve at 0 / 1.
// The rest of the play rules are UIEffect's.
#include <string>

#include "gui/UIEffect.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Curve.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace tv {

class UIAlpha : public UIEffect {
  TV_COMPONENT(UIAlpha)
 public:
  static constexpr const char* DEFAULT_COLOR_PROPERTY = "_MainColor";

  UIAlpha() { _resetOnStart = true; }

  void ResetToStart() override;
  void ResetToEnd() override;

  Ref<CanvasGroup> _canvasGroup;
  Ref<UIImage> _image;
  Ref<Text> _text;
  Ref<MeshRenderer> _meshRenderer;
  std::string _meshRendererColorPropertyName = DEFAULT_COLOR_PROPERTY;
  // 0 -> 0 to 1 -> 1 unless scene data says otherwise.
  Curve _lerpCurve = Curve::Linear(0, 0, 1, 1);

  static void Reflect(Reflector<UIAlpha>& r) {
    r.Inherit<UIEffect>()
        .Field("_canvasGroup", &UIAlpha::_canvasGroup)
        .Field("_image", &UIAlpha::_image)
        .Field("_text", &UIAlpha::_text)
        .Field("_meshRenderer", &UIAlpha::_meshRenderer)
        .Field("_meshRendererColorPropertyName", &UIAlpha::_meshRendererColorPropertyName)
        .Field("_lerpCurve", &UIAlpha::_lerpCurve);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ApplyAlpha(float a);
};

}  // namespace tv
