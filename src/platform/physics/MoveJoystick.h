#pragma once
// MoveJoystick: the on-screen move stick. Put it on a UI element whose
// graphic takes pointer hits (its area); a press inside the area takes the
// stick, dragging deflects it. The deflection is the pointer's offset from
// the area's centre divided by movementRange (local units of the element),
// clamped to length 1, so each axis is -1..1 (x right, y up = forward).
//
// One pointer at a time: the finger that pressed first drives the stick and
// every other finger is ignored until it lifts. Release() (from code, e.g.
// when the controls are switched off) centres the stick and ignores the
// rest of that finger's drag; disabling the component, or hiding or
// deactivating its object, does the same.
//
// Output: output() and the virtual axes horizontalAxis / verticalAxis
// ("Horizontal" / "Vertical", which Input adds to the keyboard's), set on
// every change. An optional `handle` (the knob, anchored at the area's
// centre) is moved to deflection x movementRange.
//
// Scene data: {"type": "MoveJoystick", "movementRange": 60,
//   "handle": "Hud/Joystick/Knob", "horizontalAxis": "Horizontal",
//   "verticalAxis": "Vertical"}
// Main thread only (UI events).
#include <cstdint>
#include <string>

#include "platform/engine/Reflection.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class MoveJoystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
  TV_COMPONENT(MoveJoystick)
 public:
  static constexpr std::int64_t NO_POINTER = INT64_MIN;

  float movementRange = 60.0f;
  Ref<RectTransform> handle;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  static void Reflect(Reflector<MoveJoystick>& r) {
    r.Field("movementRange", &MoveJoystick::movementRange)
        .Field("handle", &MoveJoystick::handle)
        .Field("horizontalAxis", &MoveJoystick::horizontalAxis)
        .Field("verticalAxis", &MoveJoystick::verticalAxis)
        .Method("Release", &MoveJoystick::Release);
  }

  Vector2 output() const { return _output; }
  bool isHeld() const { return _pointer != NO_POINTER; }
  // As if the finger were lifted: centred, output zero.
  void Release();
  // Deflects the stick from code (scripts), clamped to length 1; no finger
  // holds it, so a press may take it over.
  void SetDeflection(Vector2 deflection);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  void Follow(Vector2 screenPosition);
  void Publish(Vector2 output);

  std::int64_t _pointer = NO_POINTER;
  std::int64_t _ignored = NO_POINTER;  // released by code, still down
  Vector2 _output;
};

}  // namespace tv
