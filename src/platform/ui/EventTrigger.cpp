/*
 * Fans one pointer event out to two sets of handlers for its kind: the calls bound in scene data
 * run first, then the listeners added in code.
 */
#include "platform/ui/EventTrigger.h"

namespace tv {

void EventTrigger::AddListener(PointerEventKind kind, Listener listener) {
  // An empty std::function is dropped here, since calling it in Run would throw.
  if (listener) _listeners[static_cast<int>(kind)].push_back(std::move(listener));
}

void EventTrigger::RemoveAllListeners(PointerEventKind kind) { _listeners[static_cast<int>(kind)].clear(); }

const BoundEvent<>& EventTrigger::Bound(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::Enter: return pointerEnter;
    case PointerEventKind::Exit: return pointerExit;
    case PointerEventKind::Down: return pointerDown;
    case PointerEventKind::Up: return pointerUp;
    case PointerEventKind::Click: return pointerClick;
    case PointerEventKind::BeginDrag: return beginDrag;
    case PointerEventKind::Drag: return drag;
    case PointerEventKind::EndDrag: return endDrag;
  }
  return pointerClick;
}

bool EventTrigger::Handles(PointerEventKind kind) const {
  return !_listeners[static_cast<int>(kind)].empty() || !Bound(kind).persistentCalls.empty();
}

void EventTrigger::Run(const PointerEventData& e) {
  // The snapshot is copied after this call, so a listener that a bound call adds for the same kind
  // already hears this event.
  Bound(e.kind).Invoke();
  // A snapshot, so a listener may add listeners.
  std::vector<Listener> snapshot = _listeners[static_cast<int>(e.kind)];
  for (auto& l : snapshot) l(e);
}

}  // namespace tv
