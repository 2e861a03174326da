#pragma once
// EventTrigger: pointer-event handlers added at run time (AddListener) or
// bound in scene data (one BoundEvent<> per kind: "pointerDown": [calls]).
// It takes part in bubbling only for the kinds it has a listener or a bound
// call for, so a trigger with only a click listener lets drags pass on to a
// parent.
#include <functional>
#include <vector>

#include "platform/engine/Bindings.h"
#include "platform/ui/PointerEventData.h"

namespace tv {

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  TV_COMPONENT(EventTrigger)
 public:
  using Listener = std::function<void(const PointerEventData&)>;

  void AddListener(PointerEventKind kind, Listener listener);
  void RemoveAllListeners(PointerEventKind kind);
  bool Handles(PointerEventKind kind) const;

  BoundEvent<> pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

  static void Reflect(Reflector<EventTrigger>& r) {
    r.Field("pointerEnter", &EventTrigger::pointerEnter)
        .Field("pointerExit", &EventTrigger::pointerExit)
        .Field("pointerDown", &EventTrigger::pointerDown)
        .Field("pointerUp", &EventTrigger::pointerUp)
        .Field("pointerClick", &EventTrigger::pointerClick)
        .Field("beginDrag", &EventTrigger::beginDrag)
        .Field("drag", &EventTrigger::drag)
        .Field("endDrag", &EventTrigger::endDrag);
  }

  void OnPointerEnter(const PointerEventData& e) override { Run(e); }
  void OnPointerExit(const PointerEventData& e) override { Run(e); }
  void OnPointerDown(const PointerEventData& e) override { Run(e); }
  void OnPointerUp(const PointerEventData& e) override { Run(e); }
  void OnPointerClick(const PointerEventData& e) override { Run(e); }
  void OnBeginDrag(const PointerEventData& e) override { Run(e); }
  void OnDrag(const PointerEventData& e) override { Run(e); }
  void OnEndDrag(const PointerEventData& e) override { Run(e); }

 private:
  void Run(const PointerEventData& e);
  const BoundEvent<>& Bound(PointerEventKind kind) const;
  std::vector<Listener> _listeners[POINTER_EVENT_KIND_COUNT];
};

}  // namespace tv
