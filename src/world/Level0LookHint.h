#pragma once
// Level0LookHint: a hint that turns the camera to `_hintTarget` and back
// (GameGUI.IE_LookAtTarget run nested, with this hint's durations), then
// calls OnHintCompleted. Without a target the look is skipped with a line
// and the hint completes at once. Rules of ShowHint: HintBase.h.
#include <functional>

#include "world/HintBase.h"

namespace tv {

class Level0LookHint : public HintBase {
  TV_COMPONENT(Level0LookHint)
 public:
  // Level data (seconds).
  Ref<GameObject> _hintTarget;
  float _lookDuration = 0.0f;
  float _lookTransitionDuration = 0.0f;
  float _delay = 0.0f;

  void ShowHint(std::function<void()> onCompleted) override;
  Sequence IE_ShowHint();

  static void Reflect(Reflector<Level0LookHint>& r) {
    r.Inherit<HintBase>()
        .Field("_hintTarget", &Level0LookHint::_hintTarget)
        .Field("_lookDuration", &Level0LookHint::_lookDuration)
        .Field("_lookTransitionDuration", &Level0LookHint::_lookTransitionDuration)
        .Field("_delay", &Level0LookHint::_delay);
  }
};

}  // namespace tv
