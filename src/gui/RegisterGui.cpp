/*
 * Adds the GUI component types to the shared component registry, once per process.
 */
#include "gui/RegisterGui.h"

#include "gui/Billboarding.h"
#include "gui/ComfortPage.h"
#include "gui/DebugController.h"
#include "gui/FPS.h"
#include "gui/GameGUI.h"
#include "gui/GoToMenuDelayed.h"
#include "gui/MenuBackdrop.h"
#include "gui/MeshColorLerp.h"
#include "gui/SliderOffMark.h"
#include "gui/TextTilt.h"
#include "gui/TutorialManager.h"
#include "gui/UIAlpha.h"
#include "gui/UIRotate.h"
#include "gui/UIScale.h"
#include "gui/UITransform.h"
#include "platform/engine/Reflection.h"

namespace tv {

void RegisterGuiComponents() {
  // The static's initialiser runs on the first call only, and C++ makes concurrent first calls
  // wait for it, so repeated calls do not register a type twice. A new GUI component needs its
  // include above and a Register line inside this lambda.
  static const bool registered = [] {
    auto& registry = ComponentRegistry::Get();
    registry.Register<UIAlpha>();
    registry.Register<UIScale>();
    registry.Register<UITransform>();
    registry.Register<UIRotate>();
    registry.Register<MeshColorLerp>();
    registry.Register<Billboarding>();
    registry.Register<TextTilt>();
    registry.Register<GameGUI>();
    registry.Register<MenuBackdrop>();
    registry.Register<GoToMenuDelayed>();
    registry.Register<FPS>();
    registry.Register<DebugController>();
    registry.Register<TutorialManager>();
    registry.Register<SliderOffMark>();
    registry.Register<ComfortPage>();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
