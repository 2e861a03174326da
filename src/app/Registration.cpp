#include "app/Registration.h"

#include "app/App.h"
#include "app/ScriptDriver.h"
#include "platform/engine/Reflection.h"

namespace tv {

void RegisterAllComponents() {}

std::function<void()> InstallEngineSystems(App&) {
  return [] {};
}

void RegisterScriptCommands(App&, ScriptDriver&) {}

void FeedInput(App&, const std::vector<WindowEvent>&) {}

}  // namespace tv
