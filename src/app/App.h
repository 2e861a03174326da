#pragma once
// The application: configuration, backends, the first scene and the frame
// loop. Headless runs (and tests) use the null window and render device with
// a fixed time step; windowed runs use SDL2 + OpenGL ES 3.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataFolders.h"
#include "app/RunTimings.h"
#include "app/ScriptDriver.h"
#include "platform/engine/World.h"

namespace tv {

class Window;
class RenderDevice;
struct RenderScaleSetting;

class App {
 public:
  explicit App(CommandLine commandLine);
  // Tests give the folder search; the game searches its own process's places.
  App(CommandLine commandLine, FolderSearch search);
  ~App();

  // Runs until quit; returns the process exit code (0 ok, 1 failed
  // expectations or a start-up error, 2 bad script).
  int Run();

  // Hooks for modules that add script commands or per-frame work.
  ScriptDriver* scriptDriver() { return _driver.get(); }
  World& world() { return *_world; }
  Window* window() { return _window.get(); }
  RenderDevice* renderDevice() { return _device.get(); }
  const CommandLine& commandLine() const { return _cl; }
  // The folders chosen at start-up (valid once Run() has started).
  const DataFolders& folders() const { return _folders; }
  void RequestQuit() { _quit = true; }
  // Writes the current frame to `path` as PNG; false when nothing can be read.
  bool Screenshot(const std::string& path);
  // Captures the next rendered frame as DIR/NAME.png (DIR from --screenshot;
  // without it the request is logged and skipped).
  void RequestScreenshot(const std::string& name);

 private:
  bool Start(std::string& error);
  bool LoadConfiguration(std::string& error);
  void HandleWindowEvents();
  // The configuration's "render_scale" (100, 75, 50 or auto; default auto
  // on handheld devices, 100 elsewhere).
  RenderScaleSetting RenderScaleFromConfig();
  void Shutdown();

  CommandLine _cl;
  std::optional<FolderSearch> _search;
  DataFolders _folders;
  std::unique_ptr<World> _world;
  std::unique_ptr<Window> _window;
  std::unique_ptr<RenderDevice> _device;
  std::unique_ptr<ScriptDriver> _driver;
  std::function<void()> _teardown;
  bool _quit = false;
  bool _paused = false;
  bool _automaticRenderScale = false;
  std::vector<std::string> _screenshotRequests;
  std::optional<RunTimings> _timings;  // with --timings
};

}  // namespace tv
