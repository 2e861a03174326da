/*
 * Registers GameSettings on the first call only; the static's initialiser is skipped on later
 * ones.
 */
#include "core/RegisterCore.h"

#include "core/GameSettings.h"
#include "platform/engine/Reflection.h"

namespace tv {

void RegisterCoreComponents() {
  static const bool registered = [] {
    ComponentRegistry::Get().Register<GameSettings>();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
