#pragma once
// UIRotate: spins a UI rectangle. Each frame its local rotation, read as
// Euler angles, gets `_rotationVector` added (degrees per frame, not per
// second: the speed follows the frame rate). An unset rectangle is left
// alone; a destroyed one is logged once and then treated as unset.
#include "platform/engine/Reflection.h"
#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class UIRotate : public Component {
  TV_COMPONENT(UIRotate)
 public:
  Ref<RectTransform> _rectTransform;
  Vector3 _rotationVector{0, 0, 0};

  static void Reflect(Reflector<UIRotate>& r) {
    r.Field("_rectTransform", &UIRotate::_rectTransform).Field("_rotationVector", &UIRotate::_rotationVector);
  }

 protected:
  void Update() override;
};

}  // namespace tv
