#include "world/RegisterWorld.h"

#include "platform/engine/Reflection.h"
#include "world/PlayerController.h"

namespace tv {

void RegisterWorldComponents() {
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PlayerController>();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
