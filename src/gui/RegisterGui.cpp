#include "gui/RegisterGui.h"

#include "gui/Billboarding.h"
#include "gui/GameGUI.h"
#include "gui/MenuBackdrop.h"
#include "gui/MeshColorLerp.h"
#include "gui/TextTilt.h"
#include "gui/UIAlpha.h"
#include "gui/UIRotate.h"
#include "gui/UIScale.h"
#include "gui/UITransform.h"
#include "platform/engine/Reflection.h"

namespace tv {

void RegisterGuiComponents() {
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
    return true;
  }();
  (void)registered;
}

}  // namespace tv
