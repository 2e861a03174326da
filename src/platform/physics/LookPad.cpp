/*
 * Gathers drag movement from one pointer, or from code, in _pending and turns it into two virtual
 * axis values once per frame. OnEnable registers the step that does this; OnDisable removes it and
 * clears the state.
 */
#include "platform/physics/LookPad.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/input/Input.h"

namespace tv {

void LookPad::InjectDelta(Vector2 pixels) {
  if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
    LogWarning("LookPad on '", gameObject().name, "': non-finite look delta ignored");
    return;
  }
  _pending = _pending + pixels;
}

void LookPad::OnPointerDown(const PointerEventData& e) {
  if (_pointer == NO_POINTER) _pointer = e.pointerId;
}

void LookPad::OnDrag(const PointerEventData& e) {
  if (e.pointerId == _pointer) _pending = _pending + e.delta;
}

void LookPad::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == _pointer) _pointer = NO_POINTER;
}

void LookPad::OnEnable() {
  // The step keeps a Ref and checks it on each run, so it does not depend on this object still
  // existing.
  Ref<LookPad> self(this);
  _system = World::Current().AddSystem(FramePhase::Input, [self] {
    if (LookPad* pad = self.Get()) pad->PublishFrame();
  });
}

void LookPad::OnDisable() {
  if (_system != 0) World::Current().RemoveSystem(_system);
  _system = 0;
  _pointer = NO_POINTER;
  _pending = _published = Vector2::Zero();
  Input::SetVirtualAxis(LOOK_X, 0);
  Input::SetVirtualAxis(LOOK_Y, 0);
}

void LookPad::PublishFrame() {
  _published = _pending;
  _pending = Vector2::Zero();
  // With sensitivity 2, a 30 pixel drag gives 30 x 2 x 0.1 = 6; a non-finite sensitivity gives 0.
  float scale = (std::isfinite(sensitivity) ? sensitivity : 0.0f) * PIXELS_TO_AXIS;
  Input::SetVirtualAxis(LOOK_X, _published.x * scale);
  Input::SetVirtualAxis(LOOK_Y, _published.y * scale);
}

}  // namespace tv
