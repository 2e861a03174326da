#pragma once
// PointerEventData and the pointer-event handler interfaces.
//
// A component receives an event kind by implementing its interface (or
// through an EventTrigger). Events start at the raw graphic under the pointer
// and go to the nearest object, from that graphic up through its parents,
// that has an active and enabled handler for that kind; every handler of that
// kind on that object is called, in component order.
//
// Positions and deltas are screen pixels, origin bottom-left, y up.
// delta: on a drag, the movement since this pointer's previous drag (the
// first drag counts from the press), so the deltas of one drag add up to its
// whole movement; on begin-drag, the movement since the press; on up, click
// and end-drag, the movement since the last drag (or the press); zero on
// down, enter and exit.
// The event object is only valid during the call; keep its fields by value.
#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector.h"

namespace tv {

enum class PointerEventKind { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag };
inline constexpr int POINTER_EVENT_KIND_COUNT = 8;

struct PointerEventData {
  PointerEventKind kind = PointerEventKind::Down;
  std::int64_t pointerId = 0;  // finger id; -1 for the mouse
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  // The raw graphic the press landed on (e.g. the text inside a button).
  Ref<GameObject> pressedObject;
  // The raw graphic under the pointer now (null over nothing).
  Ref<GameObject> objectUnderPointer;
  // Who got this press's down, and this drag's begin-drag.
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerDrag;
  // A drag of this press has begun; on a click, the click follows a drag
  // that the same object handled.
  bool dragging = false;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace tv
