#pragma once
// Level0PeekHint: a hint that covers the screen with the hint overlay for
// 0.5 s, clears it, cuts to `_hintTarget` and back (GameGUI.IE_PeekAtTarget
// run nested, fading out), then calls OnHintCompleted. Without a target the
// peek is skipped with a line (the overlay steps still run). Rules of
// ShowHint: HintBase.h.
#include <functional>

#include "world/HintBase.h"

namespace tv {

class Level0PeekHint : public HintBase {
  TV_COMPONENT(Level0PeekHint)
 public:
  static constexpr float OVERLAY_SECONDS = 0.5f;

  // Level data (seconds).
  Ref<GameObject> _hintTarget;
  float _lookDuration = 0.0f;
  float _delay = 0.0f;

  void ShowHint(std::function<void()> onCompleted) override;
  Sequence IE_ShowHint();

  static void Reflect(Reflector<Level0PeekHint>& r) {
    r.Inherit<HintBase>()
        .Field("_hintTarget", &Level0PeekHint::_hintTarget)
        .Field("_lookDuration", &Level0PeekHint::_lookDuration)
        .Field("_delay", &Level0PeekHint::_delay);
  }
};

}  // namespace tv
