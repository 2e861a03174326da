// The content pipeline: baking every level source, and reading the largest
// baked scene against the 1,000-object scene of the engine benchmark, built
// in the same run and the same way (parse + create + set fields, no
// callbacks), as time per object and their ratio; and the content check of
// the shipped build list against a plain JSON parse of the same files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ContentCheck.h"
#include "LevelBake.h"
#include "app/Registration.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

using namespace tv;
namespace fs = std::filesystem;

namespace {

class Empty : public Component {
  TV_COMPONENT(Empty)
 public:
  float speed = 1.0f;
  static void Reflect(Reflector<Empty>& r) { r.Field("speed", &Empty::speed); }
};

// Returns the paths of all files in assets/levels that end in .level.json. A directory is iterated
// in no specified order, so the sort gives each run the same sequence of bakes.
std::vector<std::string> LevelSources() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(TOVRIN_SOURCE_DIR) / "assets" / "levels"))
    if (e.path().string().ends_with(".level.json")) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// One iteration bakes the whole set, so the reported time is for all sources together; divide it
// by the sources counter for a mean per level.
void BM_BakeAllLevelSources(benchmark::State& state) {
  RegisterAllComponents();
  const std::vector<std::string> sources = LevelSources();
  const std::string assets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
  for (auto _ : state)
    for (const std::string& s : sources) {
      BakeResult r = BakeLevel(s, assets);
      if (!r.ok) state.SkipWithError(r.error.c_str());
      // Uses the baked text, so that the optimiser cannot drop work whose result is otherwise
      // unread.
      benchmark::DoNotOptimize(r.text);
    }
  state.counters["sources"] = static_cast<double>(sources.size());
}
BENCHMARK(BM_BakeAllLevelSources)->Unit(benchmark::kMillisecond);

// Builds a flat scene of n root objects without children, each with one Empty component. Object
// 10, for example, is named obj10, stands at x = 1.0 and has speed 10, so names and values differ
// between objects.
json BigScene(int n) {
  json objects = json::array();
  for (int i = 0; i < n; ++i)
    objects.push_back({{"name", "obj" + std::to_string(i)},
                       {"position", {i * 0.1, 0, 0}},
                       {"components", json::array({{{"type", "Empty"}, {"speed", i}}})}});
  return json{{"objects", objects}};
}

// Walks the hierarchy depth first with its own stack, counting each object once when it is popped.
// Active state is not looked at, so inactive objects count too, as they also had to be built.
int CountObjects(const Scene& scene) {
  int n = 0;
  std::vector<const GameObject*> stack(scene.roots.begin(), scene.roots.end());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    ++n;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  return n;
}

// Seconds to build `scene` into a fresh world (teardown not counted); sets `objects`.
double BuildOnce(const json& scene, const std::string& assets, int& objects) {
  // A new world for each call keeps objects of earlier builds out of the measurement. It is
  // destroyed on return, after the second clock reading.
  World world;
  Scene& s = world.CreateScene("bench", "", -1, SceneState::Building);
  const auto t0 = std::chrono::steady_clock::now();
  Status built = BuildSceneFromJson(world, s, scene, "bench", assets);
  const auto t1 = std::chrono::steady_clock::now();
  // A steady clock interval cannot be negative, so -1 is free to mark a failed build. The object
  // count is then left as it was.
  if (!built) return -1;
  // Counted after t1, so the walk adds nothing to the build time.
  objects = CountObjects(s);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_LargestBakedSceneAgainst1000Objects(benchmark::State& state) {
  RegisterAllComponents();
  // Empty is local to this benchmark and has to be registered here, before the synthetic scene
  // that names it is built.
  ComponentRegistry::Get().Register<Empty>();
  const std::string assets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
  fs::path largest;
  // Largest means file size in bytes, not number of objects. The empty test comes first because
  // file_size throws on an empty path; on a tie the file met first stays.
  for (const auto& e : fs::directory_iterator(fs::path(assets) / "scenes"))
    if (largest.empty() || fs::file_size(e.path()) > fs::file_size(largest)) largest = e.path();
  // Both documents are made ready before the loop, so reading and parsing stay out of the build
  // times.
  json baked = json::parse(std::ifstream(largest));
  const json big = BigScene(1000);
  double bakedTime = 0, bigTime = 0;
  int bakedObjects = 0, bigObjects = 0;
  for (auto _ : state) {
    // Both scenes are built in each iteration, baked first, so slow changes in machine load fall
    // on both sides of the ratio.
    const double a = BuildOnce(baked, assets, bakedObjects), b = BuildOnce(big, assets, bigObjects);
    if (a < 0 || b < 0) state.SkipWithError("a scene does not build");
    bakedTime += a;
    bigTime += b;
  }
  const double n = static_cast<double>(state.iterations());
  // Mean seconds per build, divided by the object count, in microseconds: 0.5 s over 10 iterations
  // of 1,000 objects gives 50. The count of the last build is enough, since each iteration builds
  // the same documents.
  const double bakedPer = bakedTime / n / bakedObjects * 1e6, bigPer = bigTime / n / bigObjects * 1e6;
  state.counters["baked_objects"] = bakedObjects;
  state.counters["baked_us_per_object"] = bakedPer;
  state.counters["1000_us_per_object"] = bigPer;
  state.counters["ratio_per_object"] = bakedPer / bigPer;
  state.SetLabel(largest.filename().string() + " vs 1,000 one-component objects; parse excluded, staged build");
}
BENCHMARK(BM_LargestBakedSceneAgainst1000Objects)->Unit(benchmark::kMillisecond);

// The whole check of the game's build list (read, parse, staged build, every
// rule) against reading and parsing the same five files, alternated in one loop.
void BM_ContentCheckAgainstPlainParse(benchmark::State& state) {
  RegisterAllComponents();
  const std::string assets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
  const std::string list = assets + "/build_list.json";
  std::vector<std::string> files;
  const json entries = json::parse(std::ifstream(list));
  // The entries are paths relative to the assets folder. The list is resolved before the loop, so
  // the plain parse side times the scene files alone.
  for (const json& entry : entries["scenes"]) files.push_back(assets + "/" + entry.get<std::string>());
  double checkTime = 0, parseTime = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<ContentProblem> problems = CheckBuildList(list, assets);
    // This reading ends the check and starts the plain parse, so nothing falls between the two
    // intervals.
    const auto t1 = std::chrono::steady_clock::now();
    for (const std::string& f : files) {
      json parsed = json::parse(std::ifstream(f));
      benchmark::DoNotOptimize(parsed);
    }
    const auto t2 = std::chrono::steady_clock::now();
    // Looked at after the last clock reading, so reporting costs neither side anything. Only the
    // first problem is passed on as the error text.
    if (!problems.empty()) state.SkipWithError(problems.front().Line().c_str());
    checkTime += std::chrono::duration<double>(t1 - t0).count();
    parseTime += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["check_ms"] = checkTime / n * 1e3;
  state.counters["parse_ms"] = parseTime / n * 1e3;
  // Both totals cover the same number of iterations, so their quotient equals the ratio of the two
  // means above.
  state.counters["ratio"] = checkTime / parseTime;
  state.SetLabel("content check of the shipped build list vs a plain parse of its scenes");
}
BENCHMARK(BM_ContentCheckAgainstPlainParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
