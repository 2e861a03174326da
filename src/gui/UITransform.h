#pragma once
// UITransform: slides a UI rectangle's anchored position (x and y only).
//
// Per frame while playing (no delay countdown): the progress t advances;
// with source/destination = `_from`/`_to` forward and swapped backward and
// c = `_curve` at the unclamped t, the target point is
//   destination * c + source * (1 - t)
// (the destination's weight follows the curve, the source's falls linearly);
// the rectangle then moves a quarter of the way from where it is to that
// point, a fixed quarter per frame whatever the frame time, so it trails the
// target and has not quite reached the destination when the play ends. On
// the frame t reaches 1 the play ends and the end callback is called.
//
// ResetToStart: t = 0, position = `_to` * curve(0) + `_from`.
// ResetToEnd:   t = 1, position = `_to` * curve(1).
// (The target point of a forward play at that t.) PlayForward /
// PlayBackwards and `_playOnStart` do nothing here. The rest of the play
// rules are UIEffect's.
#include "gui/UIEffect.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class UITransform : public UIEffect {
  TV_COMPONENT(UITransform)
 public:
  static constexpr float FOLLOW_FRACTION = 0.25f;

  UITransform() { _resetOnStart = true; }

  void ResetToStart() override;
  void ResetToEnd() override;

  Ref<RectTransform> _rectTransform;
  Vector3 _from{0, 0, 0};
  Vector3 _to{0, 0, 0};
  // 0 -> 0 to 1 -> 1 unless scene data says otherwise.
  Curve _curve = Curve::Linear(0, 0, 1, 1);

  static void Reflect(Reflector<UITransform>& r) {
    r.Inherit<UIEffect>()
        .Field("_rectTransform", &UITransform::_rectTransform)
        .Field("_from", &UITransform::_from)
        .Field("_to", &UITransform::_to)
        .Field("_curve", &UITransform::_curve);
  }

 protected:
  void Update() override;
};

}  // namespace tv
