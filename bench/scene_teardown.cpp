// Scene load and unload against the number of objects: a scene of N plain
// top-level objects with one component each, loaded from a file and unloaded
// again in one World. Both should cost the same per object at 1k, 10k and
// 100k objects; the run ends with each size's per-object cost as a ratio to
// the 1k figure measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using namespace tv;

namespace {

class Plain : public Component {
  TV_COMPONENT(Plain)
 public:
  float speed = 1.0f;
  static void Reflect(Reflector<Plain>& r) { r.Field("speed", &Plain::speed); }
};

std::string SceneFile(int n) {
  auto path = std::filesystem::temp_directory_path() / ("tovrin_bench_teardown_" + std::to_string(n) + ".scene.json");
  if (std::filesystem::exists(path)) return path.string();
  json objects = json::array();
  for (int i = 0; i < n; ++i)
    objects.push_back({{"name", "obj" + std::to_string(i)},
                       {"position", {i * 0.1, 0, 0}},
                       {"components", json::array({{{"type", "Plain"}, {"speed", i}}})}});
  std::ofstream(path) << json{{"objects", objects}}.dump();
  return path.string();
}

SceneHandle Load(World& world, const std::string& path) {
  return world.sceneManager().LoadSceneFileNow(path, "big", -1).value_or(SceneHandle{});
}

void Unload(World& world, SceneHandle scene) {
  (void)world.sceneManager().UnloadSceneAsync(scene);
  world.Tick(1.0f / 60);  // the unload runs in the frame's scene step
}

void PerObject(benchmark::State& state, int n) {
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadScene(benchmark::State& state) {
  ComponentRegistry::Get().Register<Plain>();
  const int n = static_cast<int>(state.range(0));
  const std::string path = SceneFile(n);
  World world;
  for (auto _ : state) {
    SceneHandle s = Load(world, path);
    state.PauseTiming();
    Unload(world, s);
    state.ResumeTiming();
  }
  PerObject(state, n);
}

void BM_UnloadScene(benchmark::State& state) {
  ComponentRegistry::Get().Register<Plain>();
  const int n = static_cast<int>(state.range(0));
  const std::string path = SceneFile(n);
  World world;
  for (auto _ : state) {
    state.PauseTiming();
    SceneHandle s = Load(world, path);
    state.ResumeTiming();
    Unload(world, s);
  }
  PerObject(state, n);
}

BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each size's per-object cost against 1k.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // With repetitions, the median stands for its size.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string name = r.benchmark_name();
      const auto slash = name.find('/');
      if (slash == std::string::npos || !r.counters.count("ns_per_object")) continue;
      _perObject[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = r.counters.at("ns_per_object").value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [bench, sizes] : _perObject) {
      if (!sizes.count(1000)) continue;
      const double base = sizes.at(1000);
      std::printf("%s per object against 1k:", bench.c_str());
      for (const auto& [n, ns] : sizes) std::printf("  %dk %.2fx", n / 1000, ns / base);
      std::printf("\n");
    }
    const auto load = _perObject.find("BM_LoadScene"), unload = _perObject.find("BM_UnloadScene");
    if (load == _perObject.end() || unload == _perObject.end() || !load->second.count(1000) ||
        !unload->second.count(1000))
      return;
    const double base = load->second.at(1000) + unload->second.at(1000);
    std::printf("load + unload per object against 1k:");
    for (const auto& [n, ns] : load->second)
      if (unload->second.count(n)) std::printf("  %dk %.2fx", n / 1000, (ns + unload->second.at(n)) / base);
    std::printf("\n");
  }

 private:
  std::map<std::string, std::map<int, double>> _perObject;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
