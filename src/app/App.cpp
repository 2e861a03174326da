/*
 * Takes the game from its command line to an exit code. Run() first calls Start(), which settles
 * the log level, the configuration, the world, the display, an optional script and the first scene
 * in that order, each step relying on those before it. The loop then repeats one order: script
 * step, window events, one world tick, screenshots, buffer swap and the wait for the next frame.
 * It ends on quit, a stop signal, the script's end or the frame limit. The world, device, window
 * and script driver belong to App and are released by Shutdown().
 */
#include "app/App.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/FixtureRegistration.h"
#include "app/FlyCamera.h"
#include "app/Registration.h"
#include "app/StopSignals.h"
#include "platform/backend/sdl2_gles3/BasePath.h"
#include "platform/backend/sdl2_gles3/Display.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "platform/render/FrameLimiter.h"
#include "platform/render/Image.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Window.h"
#include "platform/graphics/Screen.h"

namespace tv {
namespace fs = std::filesystem;

// Leaves _search empty, which makes LoadConfiguration() build the search from the running process.
App::App(CommandLine commandLine) : _cl(std::move(commandLine)) {}
App::App(CommandLine commandLine, FolderSearch search) : _cl(std::move(commandLine)), _search(std::move(search)) {}
// Also covers a start that stopped half-way: Shutdown() copes with members that were never filled.
App::~App() { Shutdown(); }

namespace {

// Joins the places for a log line: {"a", "b"} gives "a, b", and an empty list gives "nowhere" so
// the sentence still reads.
std::string Listed(const std::vector<std::string>& places) {
  std::string out;
  for (const std::string& p : places) out += (out.empty() ? "" : ", ") + p;
  return out.empty() ? std::string("nowhere") : out;
}

}  // namespace

// The folders first, so the one line naming them comes before anything they
// hold is read. A missing configuration is an error, not a stop: the game
// runs without the values it holds (no save record), as each user says.
bool App::LoadConfiguration(std::string& error) {
  _folders = FindDataFolders(_search ? *_search : FolderSearch::ForProcess(_cl, ExecutableFolder(_cl.headless)));
  for (const FoundFolder* f : {&_folders.assets, &_folders.config, &_folders.generated})
    for (const std::string& warning : f->warnings) LogWarning(warning);
  LogInfo(_folders.Describe());
  if (!_folders.assets.found())
    LogError("no assets folder with a build list; tried ", Listed(_folders.assets.tried));
  if (!_folders.generated.found())
    LogWarning("no folder of generated sounds and textures; tried ", Listed(_folders.generated.tried));
  SetGeneratedAssetsRoot(_folders.generated.path);

  if (!_folders.config.found()) {
    LogError("Config: no configuration file; tried ", Listed(_folders.config.tried),
             "; running without its values");
  } else if (!Config::Global().LoadFile(_folders.config.path).ok() && !_cl.configFile.empty()) {
    // Only a file named on the command line stops the start when it fails to load; a file found by
    // the search lets the run go on.
    error = "the configuration file " + _cl.configFile + " cannot be used";
    return false;
  }
  // Set after the file is loaded, so the command line wins over a data_dir in the configuration.
  if (!_cl.dataDir.empty()) Config::Global().Set("data_dir", _cl.dataDir);
  return true;
}

bool App::Start(std::string& error) {
  // Without a level on the command line this stays Info. It is applied before LoadConfiguration(),
  // whose messages it therefore governs.
  LogLevel level = LogLevel::Info;
  if (!_cl.logLevel.empty() && !log::ParseLevel(_cl.logLevel, level)) {
    error = "unknown log level '" + _cl.logLevel + "'";
    return false;
  }
  log::SetLevel(level);

  if (!LoadConfiguration(error)) return false;

  Application::isHeadless = _cl.headless;
  // Seeded before any scene is loaded, so draws made while loading depend on the seed too.
  Random::Global().InitState(_cl.seed);
  _world = std::make_unique<World>();
  RegisterAllComponents();
  if (_cl.fixtures) RegisterFixtureComponents();

  WindowConfig wc;
  wc.width = _cl.width;
  wc.height = _cl.height;
  Display display = OpenDisplay(wc, _cl.headless);
  _window = std::move(display.window);
  _device = std::move(display.device);
  // A display without GL makes the run headless even if that was not asked for. The fixed step
  // comes with it, so frames advance by the command line's dt and not by the clock.
  if (!display.gl) {
    _cl.headless = true;
    _cl.fixedStep = true;
    Application::isHeadless = true;
  }
  // Needs the world, window and device in place, as it is handed the whole App. The function it
  // returns undoes the installation and is kept for Shutdown().
  _teardown = InstallEngineSystems(*this);

  SceneManager& sm = _world->sceneManager();
  // Without a build list anywhere, the last place tried (the build's own
  // folder) still names the root in the lines of what cannot be found.
  const FoundFolder& found = _folders.assets;
  const std::string assets = found.found() ? found.path : found.tried.empty() ? std::string("assets") : found.tried.back();
  sm.SetAssetsRoot(assets);
  // A list that fails to load is not an error yet: a scene given as a .json file can start without
  // one.
  const bool haveBuildList = sm.LoadBuildList(_cl.buildList.empty() ? assets + "/build_list.json" : _cl.buildList).ok();

  // Loaded ahead of the first scene, so a bad script ends the run before that work. Run()
  // recognises the "script rejected" prefix of the error and returns 2; changing the wording here
  // changes the exit code.
  if (!_cl.script.empty()) {
    _driver = std::make_unique<ScriptDriver>(*_world);
    RegisterScriptCommands(*this, *_driver);
    if (!_cl.scriptDir.empty()) _driver->SetScenarioFolder(_cl.scriptDir);
    if (Status loaded = _driver->LoadFile(_cl.script); !loaded) {
      error = "script rejected: " + loaded.error();
      return false;
    }
  }

  std::string why;
  // Begins as an empty handle, so a branch that never tries a load reaches the check below with
  // nothing loaded. `tried` then tells whether `why` has to supply the reason.
  Result<SceneHandle> first = SceneHandle{};
  bool tried = true;
  if (!_cl.scene.empty()) {
    // A value with ".json" in it is taken as a file path, and anything else as a name in the build
    // list.
    if (_cl.scene.find(".json") != std::string::npos) {
      std::string name = fs::path(_cl.scene).filename().string();
      // Cut at the first dot, not the last: "levels/menu.test.json" becomes scene "menu".
      name = name.substr(0, name.find('.'));
      first = sm.LoadSceneFileNow(_cl.scene, name, -1);
    } else {
      int index = sm.BuildIndexOf(_cl.scene);
      if (index < 0) {
        why = "scene '" + _cl.scene + "' is not in the build list";
        tried = false;
      } else
        first = sm.LoadSceneNow(index);
    }
  } else if (haveBuildList) {
    first = sm.LoadSceneNow(0);
  } else {
    why = _cl.buildList.empty() ? "there is no build list in " + assets : "the build list " + _cl.buildList + " cannot be read";
    tried = false;
  }
  if (!first || !first.value().IsLoaded()) {
    // A load that was tried has already logged why (file, object, JSON path).
    error = tried ? "the first scene cannot be loaded (see above)" : "the first scene cannot be loaded: " + why;
    return false;
  }
  // A debug view for people at the window; scripted and headless runs stay
  // exactly as their scripts drive them.
  if (!_cl.headless && !_driver) FlyCamera::Create();
  return true;
}

// Turns window events into application state, then passes the same batch on as input. Quit only
// raises a flag, which Run() checks right after this call so that no further tick is made.
void App::HandleWindowEvents() {
  const std::vector<WindowEvent>& events = _window->PollEvents();
  for (const WindowEvent& e : events) {
    switch (e.type) {
      case WindowEventType::Quit:
        _quit = true;
        break;
      case WindowEventType::Resized: {
        DisplayMetrics m = _window->Metrics();
        // The drawable size in pixels is used, which can differ from the window's size on
        // high-density displays.
        Screen::SetSize(m.drawableWidth, m.drawableHeight);
        break;
      }
      case WindowEventType::FocusLost:
      case WindowEventType::Minimized:
        // The script of a shots-only run must go on while its window is in the background.
        if (_cl.shotsOnly) break;
        // Minimising can bring both FocusLost and Minimized; the flag makes the world hear of the
        // pause once. Resuming is guarded the same way.
        if (!_paused) {
          _paused = true;
          _world->SetApplicationPaused(true);
        }
        break;
      case WindowEventType::FocusGained:
      case WindowEventType::Restored:
        if (_paused) {
          _paused = false;
          _world->SetApplicationPaused(false);
        }
        break;
      default:
        break;
    }
  }
  // A shots-only run plays as a headless one: the script is its only input
  // (a pointer resting over the window would count as a mouse).
  if (!_cl.shotsOnly) FeedInput(*this, events);
}

bool App::Screenshot(const std::string& path) {
  Image image;
  if (!_device || !_device->ReadPixels(image)) {
    LogWarning("screenshot '", path, "' skipped: nothing to read in a headless run");
    return false;
  }
  // The error is not looked at: if the folder could not be made, WritePng fails and that is
  // reported.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!WritePng(path, image.width, image.height, image.rgba)) {
    LogError("screenshot '", path, "' could not be written");
    return false;
  }
  LogInfo("screenshot written: ", path);
  return true;
}

void App::RequestScreenshot(const std::string& name) {
  if (_cl.screenshotDir.empty()) {
    LogWarning("screenshot '", name, "' skipped: no --screenshot DIR given");
    return;
  }
  // "menu" becomes "menu.png" and "menu.png" stays as it is. The request is only queued; Run()
  // takes it after the next tick.
  std::string file = name.size() > 4 && name.substr(name.size() - 4) == ".png" ? name : name + ".png";
  _screenshotRequests.push_back(_cl.screenshotDir + "/" + file);
}

int App::Run() {
  auto started = std::chrono::steady_clock::now();
  std::string error;
  if (!Start(error)) {
    LogError(error);
    // The prefix is the one Start() puts on script errors; other start-up errors return 1.
    return error.rfind("script rejected", 0) == 0 ? 2 : 1;
  }
  if (_cl.timings) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    LogInfo("timing: start-up to first scene loaded ", ms, " ms");
    _timings.emplace();
    _timings->Start(_world->sceneManager());
  }
  // Headless runs stopped from outside end as a closed window does.
  std::optional<StopSignals> signals;
  if (_cl.headless) signals.emplace();
  int stoppedBy = 0;
  FrameLimiter limiter(Application::targetFrameRate > 0 ? Application::targetFrameRate : 60);
  RenderScaleController renderScale(RenderScaleFromConfig());
  _device->SetRenderScale(renderScale.scale());
  // Taken after start-up, so the first frame's step does not include the loading time.
  auto last = std::chrono::steady_clock::now();
  int frame = 0;
  bool keepAwake = false;
  while (!_quit) {
    if ((stoppedBy = StopSignals::Received()) != 0) {
      LogInfo("stopping on ", StopSignals::Name(stoppedBy), " as on closing the window");
      break;
    }
    if (_driver) {
      // Steps run ahead of events and tick, so what they ask for takes effect in this same frame.
      _driver->Step();
      // A screenshot asked for by the last steps is taken from one more frame.
      if (_driver->finished() && _screenshotRequests.empty()) break;
    }
    HandleWindowEvents();
    if (_quit) break;
    float dt = _cl.dt;
    auto now = std::chrono::steady_clock::now();
    // Fixed-step runs keep the command line's dt whatever the frame really took.
    if (!_cl.fixedStep) dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // Real time since Run() began, start-up included, even when the game itself advances by a
    // fixed step.
    Time::realtimeSinceStartup = std::chrono::duration<double>(now - started).count();
    // A shots-only run draws the frames its screenshots read (asked for by the
    // steps just run), and the last one of a --frames run.
    const bool drawn = !_cl.shotsOnly || !_screenshotRequests.empty() || (_cl.frames >= 0 && frame + 1 >= _cl.frames);
    _device->SetDrawing(drawn);
    _world->Tick(dt);
    // Measured from just before the tick, so event handling, the buffer swap and the limiter's
    // wait are not counted.
    if (_timings)
      _timings->Frame(_world->sceneManager(),
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count());
    if (_automaticRenderScale) {
      // The frame's own cost, GPU included and the display's wait left out.
      _device->Finish();
      // Renewed each frame to follow changes of the target rate; 60 frames a second give about
      // 16.7 ms.
      renderScale.SetFrameBudget(1.0 / (Application::targetFrameRate > 0 ? Application::targetFrameRate : 60));
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
      // This frame is already drawn, so the new scale shows from the next one.
      _device->SetRenderScale(renderScale.OnFrame(spent));
    }
    ++frame;
    // Read before SwapBuffers, after which the back buffer's contents are no longer guaranteed.
    for (const auto& path : _screenshotRequests) Screenshot(path);
    _screenshotRequests.clear();
    // Reached when the script ended with screenshots still queued; they have just been taken.
    if (_driver && _driver->finished()) break;
    // A negative limit means none. The check follows the tick, so a limit of 0 still runs one
    // frame. Scripted runs meet their limit at the foot of the loop and write no final.png.
    if (_cl.frames >= 0 && frame >= _cl.frames && !_driver) {
      if (!_cl.screenshotDir.empty()) Screenshot(_cl.screenshotDir + "/final.png");
      break;
    }
    if (drawn) _window->SwapBuffers();
    // The window is told only when the wish changes, not every frame.
    if (Application::keepScreenAwake != keepAwake) {
      keepAwake = Application::keepScreenAwake;
      _window->SetKeepAwake(keepAwake);
    }
    // Headless frames and undrawn shots-only frames skip the wait and run as fast as they can.
    if (!_cl.headless && drawn) {
      limiter.SetTargetFps(Application::targetFrameRate > 0 ? Application::targetFrameRate : 60);
      limiter.WaitForNextFrame();
    }
    if (_driver && _cl.frames >= 0 && frame >= _cl.frames) break;
  }
  // Quitting counts as leaving the foreground: components save on pause.
  if (!_paused) _world->SetApplicationPaused(true);
  int code = 0;
  if (_driver) {
    // Only a script can make a run that started properly return something other than 0.
    code = _driver->exitCode();
    // Written straight to stderr, so the failures show at any log level.
    for (const auto& f : _driver->failures()) std::fprintf(stderr, "FAILED %s\n", f.c_str());
    if (!_driver->finished())
      LogInfo("script stopped before its end (", stoppedBy ? StopSignals::Name(stoppedBy) : "frame limit", ")");
  }
  if (_cl.timings) LogInfo("timing: frames run ", frame);
  if (_timings)
    for (const std::string& line : _timings->Summary()) LogInfo("timing: ", line);
  return code;
}

RenderScaleSetting App::RenderScaleFromConfig() {
  const bool handheld = _window && _window->IsHandheld();
  const std::string text = Config::Global().GetString("render_scale", "");
  RenderScaleSetting setting;
  if (!ParseRenderScale(text, handheld, setting))
    LogWarning("render_scale \"", text, "\" is not 100, 75, 50 or auto; using the default");
  // Timing-driven scaling would make fixed-step runs (tests, screenshots)
  // depend on the machine: they stay at 100 %.
  if (setting.automatic && _cl.fixedStep) setting = RenderScaleSetting{};
  // Kept for the loop, which measures frames and adjusts the scale only when this is set.
  _automaticRenderScale = setting.automatic;
  if (!setting.automatic && setting.fixed != 1.0f) LogInfo("render scale ", int(setting.fixed * 100), " %");
  return setting;
}

// The order matters. Teardown runs while everything still exists, the driver goes before the world
// it refers to, and the world before the device and window. Left to member order, the world would
// be destroyed last. Each member is emptied, so a second call does nothing.
void App::Shutdown() {
  if (_teardown) {
    _teardown();
    _teardown = nullptr;
  }
  _driver.reset();
  _world.reset();
  _device.reset();
  _window.reset();
}

}  // namespace tv
