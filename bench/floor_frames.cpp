// Frames at the floor: the real game's frames against the least a frame can
// cost on the same window, in one run.
//
// The floor (GlesFloorFrame) clears the window and shades every pixel once
// with a lit, fogged, textured shader, then swaps. The game runs as it ships
// (the menu scene from the build list, its GUI, physics, UI and renderer,
// silent audio): the menu, each level at its start view (entered by the
// menu's play tap with the saved level set), and the first level with depth
// of field on its camera (aperture 0.6, as a camera pan reaches it), which
// stands in for a puzzle view until puzzle views exist.
// Every frame is timed from the start of the tick to the end of a glFinish
// after the swap, with no frame limiter; floor and game frames alternate, so
// the load of the machine falls on both alike. Each view prints its median
// and 95th percentile as a ratio to the floor's, its draw calls, the pixels
// it shades (a debug count, also per pixel of the window), the allocations of
// a steady frame (operator new on the main thread during the tick) and the
// peak resident memory of the view (the menu: since start-up; a level: since
// its load began) against an empty SDL2 + GLES3 window (cleared and
// presented, nothing else made) measured first in the same process.
// The run then starts itself again with LP_NUM_THREADS=2 (a phone-like core
// count for the software rasteriser) and prints the same table.
//
//   bench_floor_frames [--frames N] [--warmup N]
// Needs a display (Xvfb: xvfb-run -a -s "-screen 0 1280x720x24").
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/backend/sdl2_gles3/GlesFloorFrame.h"
#include "platform/backend/sdl2_gles3/GlesRenderDevice.h"
#include "platform/backend/sdl2_gles3/SdlWindow.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/math/Random.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

double PeakRssMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Restarts the peak (VmHWM) from the current resident size.
void ResetPeakRss() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

struct Row {
  std::string view;
  double median = 0, p95 = 0, floorMedian = 0, floorP95 = 0;
  int drawCalls = 0;
  long long pixels = 0;
  double allocsPerFrame = 0;
  double peakRss = 0;
};

class Bench {
 public:
  Bench(tv::SdlWindow& window, tv::GlesFloorFrame& floor, tv::GlesRenderDevice& device, int frames, int warmup)
      : _window(window), _floor(floor), _device(device), _frames(frames), _warmup(warmup) {}

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) GameFrame();
  }
  // Ticks until `done` holds (at most `seconds` of game time).
  bool TickUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < int(seconds / DT); ++i) {
      if (done()) return true;
      GameFrame();
    }
    return done();
  }

  Row Measure(const std::string& view) {
    for (int i = 0; i < _warmup; ++i) {
      FloorFrame();
      GameFrame();
    }
    std::vector<double> floorTimes, gameTimes;
    std::size_t allocations = 0;
    for (int i = 0; i < _frames; ++i) {
      floorTimes.push_back(FloorFrame());
      gameTimes.push_back(GameFrame(&allocations));
    }
    Row r;
    r.view = view;
    // Before the pixel count, whose target only the benchmark makes.
    r.peakRss = PeakRssMiB();
    r.drawCalls = _device.LastFrameStats().drawCalls;
    _device.CountPixelsNextFrame();
    GameFrame();
    r.pixels = _device.LastFrameStats().pixelsShaded;
    r.median = Percentile(gameTimes, 0.5);
    r.p95 = Percentile(gameTimes, 0.95);
    r.floorMedian = Percentile(floorTimes, 0.5);
    r.floorP95 = Percentile(floorTimes, 0.95);
    r.allocsPerFrame = double(allocations) / double(std::max(1, _frames));
    return r;
  }

  tv::World world;

 private:
  double FloorFrame() {
    const auto t0 = std::chrono::steady_clock::now();
    _floor.Draw();
    _window.SwapBuffers();
    tv::GlesFloorFrame::Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  double GameFrame(std::size_t* allocations = nullptr) {
    _window.PollEvents();
    const auto t0 = std::chrono::steady_clock::now();
    {
      tv::test::AllocationCounter counter;
      world.Tick(DT);
      if (allocations) *allocations += counter.Count();
    }
    _window.SwapBuffers();
    _device.Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  tv::SdlWindow& _window;
  tv::GlesFloorFrame& _floor;
  tv::GlesRenderDevice& _device;
  int _frames, _warmup;
};

std::string ThreadLabel() {
  const char* n = std::getenv("LP_NUM_THREADS");
  return n && *n ? n : "default";
}

void Print(const std::vector<Row>& rows, double emptyRss, double deviceRss, int width, int height) {
  std::printf("\n== Frames against the floor, %dx%d, LP_NUM_THREADS=%s ==\n", width, height, ThreadLabel().c_str());
  std::printf("floor: median %.2f ms, p95 %.2f ms (first view's run); peak RSS: empty window %.1f MiB, "
              "with the floor and the game's device made %.1f MiB\n",
              rows.empty() ? 0.0 : rows[0].floorMedian, rows.empty() ? 0.0 : rows[0].floorP95, emptyRss, deviceRss);
  std::printf("%-24s %9s %9s %9s %9s %6s %12s %7s %8s %9s %7s\n", "view", "med_ms", "p95_ms", "x_floor", "p95_x",
              "draws", "pixels", "px/win", "allocs", "rss_MiB", "x_rss");
  const double window = double(width) * double(height);
  for (const Row& r : rows) {
    std::printf("%-24s %9.2f %9.2f %9.2f %9.2f %6d %12lld %7.2f %8.1f %9.1f %7.2f\n", r.view.c_str(), r.median, r.p95,
                r.median / r.floorMedian, r.p95 / r.floorP95, r.drawCalls, r.pixels, double(r.pixels) / window,
                r.allocsPerFrame, r.peakRss, r.peakRss / emptyRss);
  }
  std::fflush(stdout);
}

int RunOnce(int frames, int warmup) {
  tv::WindowConfig config;
  config.vsync = false;
  config.resizable = false;
  auto window = tv::SdlWindow::Create(config);
  if (!window) {
    std::fprintf(stderr, "floor_frames: no window (run under a display, e.g. xvfb-run)\n");
    return 1;
  }
  // The empty window: cleared and presented, nothing else made yet.
  for (int i = 0; i < 30; ++i) {
    tv::GlesFloorFrame::Clear(*window);
    window->SwapBuffers();
    tv::GlesFloorFrame::Finish();
  }
  const double emptyRss = PeakRssMiB();
  auto floor = tv::GlesFloorFrame::Create(*window);
  if (!floor) return 1;

  auto device = tv::GlesRenderDevice::Create(*window);
  if (!device) return 1;
  const double deviceRss = PeakRssMiB();
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("tovrin-floor-frames-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  tv::Config::Global().Set("data_dir", data.string());
  tv::log::SetLevel(tv::LogLevel::Warning);

  std::vector<Row> rows;
  {
    Bench bench(*window, *floor, *device, frames, warmup);
    tv::RegisterAllComponents();
    tv::Random::Global().InitState(1);
    std::function<void()> teardown = tv::InstallEngineSystems(bench.world, *device, true);
    tv::SceneManager& scenes = bench.world.sceneManager();
    scenes.SetAssetsRoot(TOVRIN_SOURCE_DIR "/assets");
    if (!scenes.LoadBuildList(TOVRIN_SOURCE_DIR "/assets/build_list.json").ok() || !scenes.LoadSceneNow(0).ok()) {
      std::fprintf(stderr, "floor_frames: the menu scene cannot be loaded\n");
      return 1;
    }
    // Past the start-up fade.
    bench.Tick(90);
    rows.push_back(bench.Measure("menu"));

    const int levels = scenes.sceneCountInBuildSettings() - 1;
    for (int level = 0; level < levels; ++level) {
      tv::GameGUI* gui = tv::GameGUI::Instance();
      tv::GameSettings* settings = tv::GameSettings::Instance();
      if (!gui || !settings) {
        std::fprintf(stderr, "floor_frames: the menu has no GameGUI or GameSettings\n");
        break;
      }
      settings->saveData.currentLevel = level;
      // Each level's own peak, its load included (the menu stays loaded).
      ResetPeakRss();
      gui->OnTapToPlayClicked();
      auto entered = [] {
        tv::GameGUI* g = tv::GameGUI::Instance();
        tv::GameSettings* s = tv::GameSettings::Instance();
        return g && s && g->IsLevelLoaded() && !s->IsLoadingLevel();
      };
      if (!bench.TickUntil(entered, 15)) {
        std::fprintf(stderr, "floor_frames: level %d did not load\n", level);
        break;
      }
      // Past the loading screen and the fade.
      bench.Tick(150);
      const std::string name = scenes.buildList()[std::size_t(level) + 1].name;
      rows.push_back(bench.Measure(name));
      if (level == 0) {
        if (tv::Camera* camera = tv::Camera::main()) {
          auto& dof = camera->gameObject().AddComponent<tv::DepthOfField>();
          dof.aperture = 0.6f;
          dof.focusDistance = 5.0f;
          dof.focusRange = 2.0f;
          dof.maxBlurPixels = 6.0f;
          rows.push_back(bench.Measure(name + " + depth of field"));
          dof.aperture = 0.0f;
          dof.SetEnabled(false);
        }
      }
      gui->GoToMenu();
      auto back = [] {
        tv::GameGUI* g = tv::GameGUI::Instance();
        return g && !g->IsLevelLoaded() && !g->goingToMenu();
      };
      bench.TickUntil(back, 15);
      bench.Tick(90);
    }
    teardown();
  }
  device.reset();
  const int width = window->Metrics().drawableWidth, height = window->Metrics().drawableHeight;
  Print(rows, emptyRss, deviceRss, width, height);
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 120, warmup = 20;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::max(0, std::atoi(argv[++i]));
  }
  const bool child = std::getenv("TOVRIN_FLOOR_FRAMES_CHILD") != nullptr;
  const int code = RunOnce(frames, warmup);
  if (child || code != 0) return code;
  // The same run on two rasteriser threads, in a fresh process (the
  // rasteriser reads the variable when the context is made).
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("LP_NUM_THREADS", "2", 1);
    ::setenv("TOVRIN_FLOOR_FRAMES_CHILD", "1", 1);
    ::execv("/proc/self/exe", argv);
    std::_Exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
