#pragma once
// LookPad: the on-screen look area. Put it on a UI element (usually the
// whole screen, behind the other controls) whose graphic takes pointer
// hits; dragging on it turns the view. Touches that land on another
// interface element on top of it never reach it.
//
// One pointer at a time: the finger that pressed first drives the pad;
// other fingers are ignored until they lift, so a second finger landing or
// the first one lifting never makes the view jump.
//
// Output: the virtual axes "Look X" / "Look Y" hold, for one frame, the
// drag movement of that frame (screen pixels) x sensitivity x
// PIXELS_TO_AXIS, and zero on frames without movement. They are published
// in the Input phase right after the UI events (the pad registers its step
// when enabled, after the UISystem's), so the controller reads them in the
// same frame. Disabling the component, hiding or deactivating its object
// drops the finger and zeroes the axes.
//
// Scene data: {"type": "LookPad", "sensitivity": 1}
// Main thread only (UI events).
#include <cstdint>

#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"
#include "platform/ui/PointerEventData.h"

namespace tv {

class LookPad : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
  TV_COMPONENT(LookPad)
 public:
  static constexpr std::int64_t NO_POINTER = INT64_MIN;
  // Look-axis units per screen pixel, as Input's "Mouse X".
  static constexpr float PIXELS_TO_AXIS = 0.1f;
  static constexpr const char* LOOK_X = "Look X";
  static constexpr const char* LOOK_Y = "Look Y";

  float sensitivity = 1.0f;

  static void Reflect(Reflector<LookPad>& r) {
    r.Field("sensitivity", &LookPad::sensitivity).Method("SetSensitivity", &LookPad::SetSensitivity);
  }

  void SetSensitivity(float value) { sensitivity = value; }
  bool isHeld() const { return _pointer != NO_POINTER; }
  // Adds a movement (screen pixels) to this frame's, as a drag would
  // (scripts); published at the next Input phase.
  void InjectDelta(Vector2 pixels);
  // The movement published for this frame, in pixels (before sensitivity).
  Vector2 lastDelta() const { return _published; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PublishFrame();

  std::int64_t _pointer = NO_POINTER;
  Vector2 _pending;
  Vector2 _published;
  World::SystemId _system = 0;
};

}  // namespace tv
