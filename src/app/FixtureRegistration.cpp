#include "app/FixtureRegistration.h"

#include "gui/DemoProbe.h"
#include "platform/engine/Reflection.h"

namespace tv {

void RegisterFixtureComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<DemoProbe>();
}

}  // namespace tv
