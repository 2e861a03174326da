/*
 * Adds the UI component types to the shared ComponentRegistry, one Register call per concrete
 * type.
 */
#include "platform/ui/RegisterUI.h"

#include "platform/engine/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILineRenderer.h"

namespace tv {

void RegisterUIComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  // Selectable has no entry of its own: Slider, for one, takes in its fields through Inherit in
  // its Reflect.
  r.Register<RectTransform>();
  r.Register<Canvas>();
  r.Register<CanvasGroup>();
  r.Register<UIImage>();
  r.Register<Text>();
  r.Register<UILineRenderer>();
  r.Register<Button>();
  r.Register<Slider>();
  r.Register<EventTrigger>();
  r.Register<OrientationLayout>();
}

}  // namespace tv
