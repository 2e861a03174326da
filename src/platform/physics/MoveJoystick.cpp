/*
 * Maps the holding pointer's position to a deflection of length 1 at most, then sends it to two
 * virtual axes and an optional knob. A press stores the pointer id, drags with that id go through
 * Follow, and Publish is the one place that changes the output.
 */
#include "platform/physics/MoveJoystick.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace tv {

void MoveJoystick::Release() {
  // Only a finger that holds the stick is recorded, so a second Release keeps the id stored by the
  // first.
  if (_pointer != NO_POINTER) _ignored = _pointer;
  _pointer = NO_POINTER;
  Publish(Vector2::Zero());
}

void MoveJoystick::SetDeflection(Vector2 deflection) {
  if (!std::isfinite(deflection.x) || !std::isfinite(deflection.y)) {
    LogWarning("MoveJoystick on '", gameObject().name, "': non-finite deflection ignored");
    return;
  }
  Publish(Vector2::ClampMagnitude(deflection, 1.0f));
}

void MoveJoystick::OnPointerDown(const PointerEventData& e) {
  if (_pointer != NO_POINTER || e.pointerId == _ignored) return;
  _pointer = e.pointerId;
  Follow(e.position);
}

void MoveJoystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId != _pointer) return;
  Follow(e.position);
}

void MoveJoystick::OnPointerUp(const PointerEventData& e) {
  // Without this reset, a later press reusing the id would be refused.
  if (e.pointerId == _ignored) _ignored = NO_POINTER;
  if (e.pointerId != _pointer) return;
  _pointer = NO_POINTER;
  Publish(Vector2::Zero());
}

void MoveJoystick::OnDisable() {
  Release();
  // The finger's up may never reach a hidden stick.
  _ignored = NO_POINTER;
}

void MoveJoystick::Follow(Vector2 screenPosition) {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  EventSystem* events = EventSystem::Current();
  Vector2 local;
  if (rt == nullptr || events == nullptr || !events->ScreenPointToLocal(*rt, screenPosition, local)) return;
  // A zero, negative or NaN range falls back to 0.001 for the division. With range 60, an offset
  // of (30, 0) gives (0.5, 0) and (120, 0) is clamped to (1, 0).
  float range = movementRange > 1e-3f ? movementRange : 1e-3f;
  Publish(Vector2::ClampMagnitude((local - rt->rect().center()) / range, 1.0f));
}

void MoveJoystick::Publish(Vector2 output) {
  _output = output;
  Input::SetVirtualAxis(horizontalAxis, output.x);
  Input::SetVirtualAxis(verticalAxis, output.y);
  if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(output * movementRange);
}

}  // namespace tv
