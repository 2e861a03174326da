// Frame overhead of the engine: components with an empty Update, sequences
// waiting a frame, and a 1,000-object scene load. Each figure is also given
// against an empty world's frame measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using namespace tv;

namespace {

class Empty : public Component {
  TV_COMPONENT(Empty)
 public:
  float speed = 1.0f;
  static void Reflect(Reflector<Empty>& r) { r.Field("speed", &Empty::speed); }

 protected:
  // The barrier forces a real read of the field, so the compiler cannot reduce the override to
  // nothing.
  void Update() override { benchmark::DoNotOptimize(speed); }
};

class Waiter : public Component {
 public:
  // Never returns, so a started sequence is still waiting in every measured frame and the number
  // of waiters stays constant.
  Sequence IE_Loop() {
    for (;;) co_await NextFrame{};
  }
};

void BM_EmptyWorldFrame(benchmark::State& state) {
  World world;
  for (auto _ : state) world.Tick(1.0f / 60);
}
BENCHMARK(BM_EmptyWorldFrame);

void BM_ObjectsWithEmptyUpdate(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o").AddComponent<Empty>();
  // One frame outside the timing, so that first-tick work on the new objects does not count
  // towards the steady cost.
  world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
  // The flags multiply n by the iterations, divide by the measured time and invert, giving seconds
  // per object per frame: 1000 objects over 2000 frames in 0.02 s is 1e-8, or 10 ns. The empty
  // world's share is not subtracted.
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ObjectsWithEmptyUpdate)->Arg(1000);

void BM_SequencesWaitingNextFrame(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& w = world.CreateObject("s").AddComponent<Waiter>();
    w.StartSequence(w.IE_Loop());
  }
  world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
  state.counters["ns_per_sequence"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequencesWaitingNextFrame)->Arg(1000);

std::string WriteBigScene(int n) {
  auto path = std::filesystem::temp_directory_path() / "tovrin_bench_1000.scene.json";
  json objects = json::array();
  for (int i = 0; i < n; ++i)
    objects.push_back({{"name", "obj" + std::to_string(i)},
                       {"position", {i * 0.1, 0, 0}},
                       {"components", json::array({{{"type", "Empty"}, {"speed", i}}})}});
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path) << json{{"objects", objects}}.dump();
  return path.string();
}

void BM_LoadSceneOf1000Objects(benchmark::State& state) {
  // Must precede the load, because the scene file refers to the component only by the string
  // "Empty".
  ComponentRegistry::Get().Register<Empty>();
  std::string path = WriteBigScene(1000);
  for (auto _ : state) {
    // A new world each iteration keeps loaded objects from piling up across iterations.
    World world;
    Result<SceneHandle> s = world.sceneManager().LoadSceneFileNow(path, "big", -1);
    benchmark::DoNotOptimize(s);
    state.PauseTiming();
    {
      World* keep = &world;
      benchmark::DoNotOptimize(keep);
    }
    // Timing resumes before the scope ends, so the destructors of the result and the world are
    // measured.
    state.ResumeTiming();
  }
  state.SetLabel("parse + create + Awake, world teardown included");
}
BENCHMARK(BM_LoadSceneOf1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
