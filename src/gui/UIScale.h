#pragma once
// UIScale: scales a UI rectangle and/or a scene object's transform (each
// when set) from `_from` to `_to` (forward) or back (backward), linearly with
// the progress clamped to 0..1. It starts at once whatever the delay (there
// is no delay countdown) and calls no end callback; the start callback and
// the other play rules are UIEffect's. PlayForward / PlayBackwards play with
// delay argument 0 and no callbacks. ResetToStart / ResetToEnd set the scale
// to `_from` / `_to`. `_playOnStart` is not honoured.
#include "gui/UIEffect.h"
#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class UIScale : public UIEffect {
  TV_COMPONENT(UIScale)
 public:
  UIScale() { _resetOnStart = true; }

  void ResetToStart() override;
  void ResetToEnd() override;
  void PlayForward() override;
  void PlayBackwards() override;

  Ref<RectTransform> _rectTransform;
  Ref<Transform> _transform;
  Vector3 _from{0, 0, 0};
  Vector3 _to{1, 1, 1};

  static void Reflect(Reflector<UIScale>& r) {
    r.Inherit<UIEffect>()
        .Field("_rectTransform", &UIScale::_rectTransform)
        .Field("_transform", &UIScale::_transform)
        .Field("_from", &UIScale::_from)
        .Field("_to", &UIScale::_to);
  }

 protected:
  void Update() override;

 private:
  void ApplyScale(Vector3 scale);
};

}  // namespace tv
