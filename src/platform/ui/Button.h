#pragma once
// Button: a Selectable that raises onClick when a press that began on it is
// released over it (a drag handled by something else in between cancels the
// click), and only while it is interactable. onClick holds scene-data calls
// and code listeners (Bindings.h).
#include "platform/engine/Bindings.h"
#include "platform/ui/Selectable.h"

namespace tv {

class Button : public Selectable, public IPointerClickHandler {
  TV_COMPONENT(Button)
 public:
  BoundEvent<> onClick;

  void OnPointerClick(const PointerEventData& e) override;
  // As if clicked (scripts, keyboard): raises onClick when interactable.
  void Press();

  static void Reflect(Reflector<Button>& r) { r.Inherit<Selectable>().Field("onClick", &Button::onClick); }
};

}  // namespace tv
