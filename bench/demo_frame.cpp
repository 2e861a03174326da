// Frame cost of the demo scene (tests/fixtures/scenes/demo) through the
// game's own systems (render system, UI system, components), against the
// floor: a frame on the same window that clears and shades every pixel once
// with a lit, fogged, textured shader (GlesFloorFrame), in the same run. Under
// a display (Xvfb) every frame ends with a glFinish after the swap, inside
// the timing; without one it uses the null device and there is no floor.
// Reported counters: wall_ms and main_cpu_ms per frame, draw_calls,
// triangles, allocs_per_frame (operator new calls on the main thread during
// World::Tick after warm-up frames; 0 is the goal; allocs_first_frame shows
// the counter at work), and on the demo run ratio_vs_floor (wall time).
// bench_floor_frames does the same for the shipped scenes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "platform/backend/sdl2_gles3/Display.h"
#include "platform/backend/sdl2_gles3/GlesFloorFrame.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/render/Image.h"
#include "platform/ui/UISystem.h"
#include "support/AllocationCounter.h"

namespace {

// One window and device for every benchmark of the run.
tv::Display& SharedDevice() {
  static tv::Display s = tv::OpenDisplay(tv::WindowConfig{}, false);
  return s;
}

// The game's frame: the world with its render and UI systems on the shared device.
struct Game {
  tv::World world;
  std::unique_ptr<tv::RenderSystem> render;
  std::unique_ptr<tv::UISystem> ui;

  explicit Game(tv::RenderDevice& device) {
    tv::RegisterAllComponents();
    tv::Random::Global().InitState(1);
    tv::Screen::SetSize(device.DrawableWidth(), device.DrawableHeight());
    tv::Input::Reset();
    tv::Input::SetScreenSize(device.DrawableWidth(), device.DrawableHeight());
    render = tv::RenderSystem::Install(world, device);
    ui = std::make_unique<tv::UISystem>(world, &device);
    world.sceneManager().SetAssetsRoot(TOVRIN_SOURCE_DIR "/assets");
  }
  ~Game() {
    ui.reset();
    render.reset();
  }
  bool Load(const std::string& file, const std::string& name) {
    const tv::Result<tv::SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(file, name, -1);
    if (loaded && loaded.value().IsLoaded()) return true;
    tv::LogError("demo_frame: ", loaded ? std::string("not loaded") : loaded.error());
    return false;
  }
};

constexpr float DT = 1.0f / 60.0f;
constexpr int WARM_UP_FRAMES = 120;

struct FrameCost {
  double wallSeconds = 0;  // the frame as the player waits for it, GL threads included
  double cpuSeconds = 0;   // the main thread's own work
};
double g_floorSeconds = 0;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

FrameCost RunFrames(benchmark::State& state, const std::string& scene) {
  tv::Display& d = SharedDevice();
  Game game(*d.device);
  if (!game.Load(TOVRIN_SOURCE_DIR "/tests/fixtures/scenes/" + scene + ".scene.json", "bench")) {
    state.SkipWithError("the scene cannot be loaded");
    return {};
  }
  // The first frame builds meshes and glyphs: its count shows the counter works.
  std::size_t firstFrameAllocations = 0;
  {
    tv::test::AllocationCounter counter;
    game.world.Tick(DT);
    firstFrameAllocations = counter.Count();
  }
  for (int i = 1; i < WARM_UP_FRAMES; ++i) {
    game.world.Tick(DT);
    d.window->SwapBuffers();
  }
  FrameCost total;
  std::int64_t frames = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    {
      tv::test::AllocationCounter counter;
      game.world.Tick(DT);
      allocations += counter.Count();
    }
    if (d.gl) {
      d.window->SwapBuffers();
      d.device->Finish();
    }
    total.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total.cpuSeconds += ThreadCpuSeconds() - cpu0;
    ++frames;
  }
  const tv::FrameStats& stats = d.device->LastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["gl"] = d.gl ? 1 : 0;
  if (tv::test::AllocationCounter::Available() && frames > 0) {
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["allocs_first_frame"] = double(firstFrameAllocations);
  }
  if (frames == 0) return {};
  const FrameCost mean{total.wallSeconds / double(frames), total.cpuSeconds / double(frames)};
  state.counters["wall_ms"] = mean.wallSeconds * 1e3;
  state.counters["main_cpu_ms"] = mean.cpuSeconds * 1e3;
  return mean;
}

void BM_FloorFrame(benchmark::State& state) {
  tv::Display& d = SharedDevice();
  static std::unique_ptr<tv::GlesFloorFrame> floor = d.gl ? tv::GlesFloorFrame::Create(*d.window) : nullptr;
  if (!floor) {
    state.SkipWithError("no display: no floor to measure against");
    return;
  }
  double total = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    floor->Draw();
    d.window->SwapBuffers();
    d.device->Finish();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  g_floorSeconds = frames ? total / double(frames) : 0.0;
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoSceneFrame(benchmark::State& state) {
  const FrameCost demo = RunFrames(state, "demo/demo");
  if (g_floorSeconds > 0) state.counters["ratio_vs_floor"] = demo.wallSeconds / g_floorSeconds;
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
