/*
 * Pointer clicks and scripted presses share one path, which tests interactability at that moment.
 */
#include "platform/ui/Button.h"

namespace tv {

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace tv
