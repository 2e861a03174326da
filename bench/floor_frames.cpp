// Frames at the floor: the real game's frames against the least a frame can
// cost on the same window, in one run.
//
// The floor (GlesFloorFrame) clears the window and shades every pixel once
// with a lit, fogged, textured shader, then swaps. The game runs as it ships
// (the menu scene from the build list, its GUI, physics, UI and renderer,
// silent audio): the menu, each level at its start view (entered by the
// menu's play tap with the saved level set), and a puzzle of the frame's
// fixture level: its view, and its camera pan in and out without a break
// (depth of field rising to the pan's aperture and back), every measured
// frame in the middle of a pan. Then the first level is entered and left
// again a few times: its peak, and what stays resident, allocated and on the
// device once back in the menu.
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
//   bench_floor_frames [--frames N] [--warmup N] [--default-heap]
// Needs a display (Xvfb: xvfb-run -a -s "-screen 0 1280x720x24").
#include <malloc.h>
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

#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/backend/sdl2_gles3/GlesFloorFrame.h"
#include "platform/backend/sdl2_gles3/GlesRenderDevice.h"
#include "platform/backend/sdl2_gles3/SdlWindow.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/base/Memory.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Random.h"
#include "platform/physics/FirstPersonController.h"
#include "puzzles/FixturePuzzle.h"
#include "world/Level1.h"
#include "world/Tovrin.h"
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

double ResidentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Bytes the allocator has handed out and not had back.
double HeapInUseMiB() {
  const struct mallinfo2 m = ::mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}
// Bytes the allocator holds free (not given back to the system).
double HeapFreeMiB() {
  const struct mallinfo2 m = ::mallinfo2();
  return double(m.fordblks) / (1024.0 * 1024.0);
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

  // `beforeFrame` runs before each game frame (outside its timing).
  Row Measure(const std::string& view, const std::function<void()>& beforeFrame = {}) {
    for (int i = 0; i < _warmup; ++i) {
      FloorFrame();
      if (beforeFrame) beforeFrame();
      GameFrame();
    }
    std::vector<double> floorTimes, gameTimes;
    std::size_t allocations = 0;
    for (int i = 0; i < _frames; ++i) {
      floorTimes.push_back(FloorFrame());
      if (beforeFrame) beforeFrame();
      gameTimes.push_back(GameFrame(&allocations));
    }
    Row r;
    r.view = view;
    // Before the pixel count, whose target only the benchmark makes.
    r.peakRss = PeakRssMiB();
    r.drawCalls = _device.LastFrameStats().drawCalls;
    _device.CountPixelsNextFrame();
    if (beforeFrame) beforeFrame();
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

constexpr int MEMORY_VISITS = 5;

// One visit of the first level: its peak, then, back in the menu, what is
// resident, what the heap still holds and the device's live resources.
struct Visit {
  int visit;
  double levelPeak, residentAfter, heapAfter, heapFree;
  int meshes, textures;
};

void PrintVisits(const std::vector<Visit>& visits, double emptyRss) {
  std::printf("\n== The first level entered and left %zu times (back in the menu after each) ==\n", visits.size());
  std::printf("%-6s %11s %7s %13s %10s %10s %8s %9s\n", "visit", "peak_MiB", "x_rss", "resident_MiB", "heap_MiB",
              "free_MiB", "meshes", "textures");
  for (const Visit& v : visits)
    std::printf("%-6d %11.1f %7.2f %13.1f %10.1f %10.1f %8d %9d\n", v.visit, v.levelPeak, v.levelPeak / emptyRss,
                v.residentAfter, v.heapAfter, v.heapFree, v.meshes, v.textures);
  std::fflush(stdout);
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
  std::vector<Visit> visits;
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

    // Enters `level` from the menu (its own peak, the load included: the
    // menu stays loaded) and waits past the loading screen and the fade.
    auto enter = [&bench](int level) {
      tv::GameGUI* gui = tv::GameGUI::Instance();
      tv::GameSettings* settings = tv::GameSettings::Instance();
      if (!gui || !settings) {
        std::fprintf(stderr, "floor_frames: the menu has no GameGUI or GameSettings\n");
        return false;
      }
      settings->saveData.currentLevel = level;
      ResetPeakRss();
      gui->OnTapToPlayClicked();
      auto entered = [] {
        tv::GameGUI* g = tv::GameGUI::Instance();
        tv::GameSettings* s = tv::GameSettings::Instance();
        return g && s && g->IsLevelLoaded() && !s->IsLoadingLevel();
      };
      if (!bench.TickUntil(entered, 15)) {
        std::fprintf(stderr, "floor_frames: level %d did not load\n", level);
        return false;
      }
      bench.Tick(150);
      return true;
    };
    auto leave = [&bench] {
      if (tv::GameGUI* gui = tv::GameGUI::Instance()) gui->GoToMenu();
      auto back = [] {
        tv::GameGUI* g = tv::GameGUI::Instance();
        return g && !g->IsLevelLoaded() && !g->goingToMenu();
      };
      bench.TickUntil(back, 15);
      bench.Tick(90);
    };

    const int levels = scenes.sceneCountInBuildSettings() - 1;
    for (int level = 0; level < levels; ++level) {
      if (!enter(level)) break;
      const std::string name = scenes.buildList()[std::size_t(level) + 1].name;
      rows.push_back(bench.Measure(name));
      // The second puzzle level's heaviest view: its hub from the entrance
      // with the three Tovrins standing (raised as a restore would).
      if (tv::Level1* level1 = bench.world.FindFirst<tv::Level1>()) {
        for (tv::Tovrin* t : {level1->firstTovrin.Get(), level1->secondTovrin.Get(), level1->mainTovrin.Get()})
          if (t) {
            t->SetUnlockedTier(1);
            if (t != level1->mainTovrin.Get()) t->SetUnlockedTier(2);
          }
        if (auto* body = bench.world.FindFirst<tv::FirstPersonController>()) body->Warp({0, 0, -9}, 0.0f);
        bench.Tick(30);
        rows.push_back(bench.Measure(name + " hub, 3 Tovrins up"));
      }
      leave();
    }
    // A puzzle of the frame's fixture level: its view, then its camera pan
    // (depth of field from 0 to the pan's aperture) in and out without a
    // break, every measured frame in the middle of a pan.
    tv::RegisterFixtureComponents();
    if (scenes.LoadBuildList(TOVRIN_SOURCE_DIR "/tests/fixtures/levels/fixture_frame/build_list.json").ok() &&
        enter(0)) {
      tv::GameObject* p1 = bench.world.FindObject("P1", true);
      tv::FixturePuzzle* puzzle = p1 ? p1->GetComponent<tv::FixturePuzzle>() : nullptr;
      tv::Transform* front = p1 ? p1->transform().Find("Front") : nullptr;
      auto* player = bench.world.FindFirst<tv::FirstPersonController>(true);
      if (puzzle && front && player) {
        player->Warp(front->position());
        bench.TickUntil([puzzle] { return puzzle->isActive && !puzzle->isPanning; }, 5);
        bench.Tick(30);
        rows.push_back(bench.Measure("puzzle view"));
        rows.push_back(bench.Measure("puzzle view mid-pan", [puzzle] {
          if (puzzle->isPanning) return;
          if (puzzle->isActive) puzzle->OnExitClicked();
          else puzzle->OnPuzzleClicked();
        }));
        if (puzzle->isActive && !puzzle->isPanning) puzzle->OnExitClicked();
        bench.Tick(60);
      } else {
        std::fprintf(stderr, "floor_frames: the fixture level has no puzzle P1 with P1/Front, or no player\n");
      }
      leave();
    } else {
      std::fprintf(stderr, "floor_frames: the frame fixture level cannot be played\n");
    }
    if (!scenes.LoadBuildList(TOVRIN_SOURCE_DIR "/assets/build_list.json").ok()) {
      teardown();
      return 1;
    }

    // The same level entered and left again and again: what stays behind.
    for (int visit = 1; visit <= MEMORY_VISITS; ++visit) {
      if (!enter(0)) break;
      const double peak = PeakRssMiB();
      leave();
      visits.push_back({visit, peak, ResidentMiB(), HeapInUseMiB(), HeapFreeMiB(), device->LiveMeshCount(), device->LiveTextureCount()});
    }
    teardown();
  }
  device.reset();
  const int width = window->Metrics().drawableWidth, height = window->Metrics().drawableHeight;
  Print(rows, emptyRss, deviceRss, width, height);
  PrintVisits(visits, emptyRss);
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 120, warmup = 20;
  bool defaultHeap = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--default-heap") == 0) defaultHeap = true;
  // As the game does at start-up (--default-heap: the C library's default, to compare).
  if (!defaultHeap) tv::KeepLargeBlocksMapped();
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
