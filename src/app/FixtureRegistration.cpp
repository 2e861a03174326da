/*
 * Adds the test and fixture components to the shared component registry, one call per type. A new
 * fixture component needs its header and its own Register call here.
 */
#include "app/FixtureRegistration.h"

#include "gui/DemoProbe.h"
#include "platform/engine/Reflection.h"
#include "puzzles/FixtureLinesLevel.h"
#include "puzzles/FixturePuzzle.h"
#include "world/FixtureFrameLevel.h"
#include "world/StonesFixtureLevel.h"

namespace tv {

void RegisterFixtureComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<DemoProbe>();
  registry.Register<FixturePuzzle>();
  registry.Register<FixtureFrameLevel>();
  registry.Register<StonesFixtureLevel>();
  registry.Register<FixtureLinesLevel>();
}

}  // namespace tv
