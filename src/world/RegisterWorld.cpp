#include "world/RegisterWorld.h"

#include "platform/engine/Reflection.h"
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"

namespace tv {

void RegisterWorldComponents() {
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PlayerController>();
    ComponentRegistry::Get().Register<PuzzleBox>();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
