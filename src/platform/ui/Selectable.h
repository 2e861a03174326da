#pragma once
// Selectable: the shared part of Button and Slider — the interactable flag
// and the colour states of a target graphic.
// IsInteractable(): interactable, active and enabled, and every canvas group
// above allows interaction. The target graphic (the Graphic on the same
// object when unset) is tinted each frame (LateUpdate) with, in priority:
// disabledColor when not interactable, pressedColor while a pointer that
// went down on it is held over it, highlightedColor while a pointer is over
// it, else normalColor. The tint multiplies the graphic's own colour.
#include <cstdint>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace tv {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  SelectionState currentState() const;
  Graphic* target() const;
  void SetInteractable(bool value) { interactable = value; }

  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  static void Reflect(Reflector<Selectable>& r) {
    r.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
  }

 protected:
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void LateUpdate() override { ApplyTint(); }
  void ApplyTint();

 private:
  std::vector<std::int64_t> _inside;   // pointers over it
  std::vector<std::int64_t> _pressing;  // pointers that went down on it
};

}  // namespace tv
