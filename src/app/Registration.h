#pragma once
// The one place that knows every module: component registration, the
// engine systems of a run and the script commands they add. Static
// registrars would be dropped by the linker from static libraries, so
// registration is explicit.
#include <functional>
#include <vector>

#include "platform/render/Window.h"

namespace tv {

class App;
class RenderDevice;
class ScriptDriver;
class World;

// Idempotent.
void RegisterAllComponents();
// Installs input, physics, rendering and audio systems into the
// application's world; returns the teardown to run before the world dies.
std::function<void()> InstallEngineSystems(App& app);
// The same for any world and device (the frame benchmarks); silentAudio
// installs the null audio device.
std::function<void()> InstallEngineSystems(World& world, RenderDevice& device, bool silentAudio);
void RegisterScriptCommands(App& app, ScriptDriver& driver);
// Hands this frame's window events to the input layer.
void FeedInput(App& app, const std::vector<WindowEvent>& events);

}  // namespace tv
