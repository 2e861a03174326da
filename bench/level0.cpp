// The first puzzle level, headless (physics, UI routing, silent audio and the
// game's components as shipped; no GL device), each figure against a
// baseline measured in the same run:
//  - a steady frame with the Tovrin risen (tier 2, box open) and with a tier
//    puzzle's view entered, against the empty-frame floor (the same world
//    ticked with no scene loaded), with the allocations of a steady frame;
//  - the load of the level scene against the load of the menu scene;
//  - Init restoring a full record (every step up to tier 2) against Init
//    setting up a new one.
// Main-thread CPU time; rounds alternate the two sides of each ratio; the
// ratio is the median.
//   bench_level0   (GL frame costs of the same level: bench_floor_frames)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "gui/GameGUI.h"
#include "platform/physics/FirstPersonController.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"
#include "world/Level0.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int ROUNDS = 7;
constexpr int PHASE_FRAMES = 60;
const std::string kAssets = std::string(TOVRIN_SOURCE_DIR) + "/assets";

// Main-thread CPU time: the shared machine's load stays out of the figures.
struct Clock {
  using time_point = double;
  static double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
  }
};
double Since(double t) { return Clock::now() - t; }

// Every step saved up to the fourth tier-2 puzzle, grids from the shipped scene.
LevelProgress FullRecord() {
  std::ifstream in(kAssets + "/scenes/level0.scene.json");
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::vector<std::int32_t>> grids;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    if (!node.is_object()) return;
    const std::string name = node.value("name", std::string());
    if (name.size() > 2 && name[0] == 'T' && (name[1] == '1' || name[1] == '2') && node.contains("components"))
      for (const auto& c : node["components"])
        if (c.value("type", std::string()) == "PuzzleLines") grids.push_back(c["gridMatrixCompleted"]);
    for (const char* key : {"objects", "children"})
      if (node.contains(key))
        for (const auto& child : node[key]) walk(child);
  };
  walk(scene);
  LevelProgress p;
  p.name = Level0::ID;
  p.initialized = true;
  p.tovrinsTier = std::map<std::int32_t, std::int32_t>{{1, 0}};
  p.tierPuzzles.emplace();
  for (int tier = 1; tier <= 2; ++tier) {
    TierPuzzleArray a;
    for (int i = 0; i < 4; ++i) {
      const size_t g = static_cast<size_t>((tier - 1) * 4 + i);
      if (g < grids.size()) a[static_cast<size_t>(i)] = PuzzleProgress{grids[g]};
    }
    (*p.tierPuzzles)[TierPuzzleKey(1, tier)] = a;
  }
  p.triggerStates = std::vector<bool>{true};
  p.puzzleBoxesStates = std::vector<bool>{true, true};
  p.lastTovrinInteraction = 1;
  return p;
}

testsupport::GameWorldOptions ShippedLevels() {
  testsupport::GameWorldOptions options;
  options.buildList = {{"mainmenu", "scenes/mainmenu.scene.json"},
                       {"tutorial", "scenes/tutorial.scene.json"},
                       {"level0", "scenes/level0.scene.json"},
                       {"level1", "scenes/level1.scene.json"}};
  return options;
}

struct Game : testsupport::GameWorld {
  Game() : GameWorld(ShippedLevels()) {}
  void StartMenu() {
    (void)LoadMenu();
    Settings()->saveData.currentLevel = 1;
    Tick(30);
  }
  void LoadLevel0(const std::optional<LevelProgress>& record) {
    if (record) Settings()->GetLevelProgress(Level0::ID) = *record;
    Settings()->LoadLevel(-1);
    (void)AwaitLevel(240);
    Tick(90);
  }
  double Phase() {
    const auto t = Clock::now();
    Tick(PHASE_FRAMES);
    return Since(t) / PHASE_FRAMES;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Steady frames of the level (risen, or a puzzle view entered) against the
// empty world's frames, with the allocations of one steady frame.
void SteadyFrames(benchmark::State& state, bool puzzleView) {
  Game floor;  // ticks with nothing loaded
  Game game;
  game.StartMenu();
  game.LoadLevel0(FullRecord());
  if (puzzleView) {
    // The solved tier puzzles take no walk-in; the door puzzle, usable after tier 2, does.
    GameObject* door = game.world.FindObject("DoorPuzzle", true);
    if (door) game.world.FindFirst<FirstPersonController>(true)->Warp(door->transform().Find("Front")->position(), 0.0f);
    game.Tick(60);
  }
  std::vector<double> ratios;
  double level = 0, empty = 0;
  std::size_t allocs = 0;
  for (auto _ : state) {
    for (int r = 0; r < ROUNDS; ++r) {
      const double on = game.Phase();
      const double off = floor.Phase();
      level += on;
      empty += off;
      ratios.push_back(on / off);
    }
    test::AllocationCounter counter;
    game.Tick();
    allocs = counter.Count();
  }
  const double n = double(state.iterations()) * ROUNDS;
  state.counters["ratio_vs_empty_frame"] = Median(ratios);
  state.counters["us_per_frame_level"] = level / n * 1e6;
  state.counters["us_per_frame_empty"] = empty / n * 1e6;
  state.counters["allocs_per_steady_frame"] = test::AllocationCounter::Available() ? double(allocs) : -1.0;
}
void BM_TovrinRisenVsEmptyFrame(benchmark::State& state) { SteadyFrames(state, false); }
void BM_PuzzleViewVsEmptyFrame(benchmark::State& state) { SteadyFrames(state, true); }

// The level scene's load (GameSettings.LoadLevel to its scene loaded) against
// the menu scene's (loaded now) in fresh worlds, alternating.
void BM_LevelLoadVsMenuLoad(benchmark::State& state) {
  std::vector<double> ratios, levels, menus;
  for (auto _ : state) {
    for (int r = 0; r < 3; ++r) {
      double menu = 0, level = 0;
      {
        Game g;
        const auto t = Clock::now();
        g.StartMenu();
        menu = Since(t);
        const auto u = Clock::now();
        g.LoadLevel0(std::nullopt);
        level = Since(u);
      }
      ratios.push_back(level / menu);
      levels.push_back(level);
      menus.push_back(menu);
    }
  }
  state.counters["ratio_vs_menu"] = Median(ratios);
  state.counters["ms_level_load"] = Median(levels) * 1e3;
  state.counters["ms_menu_load"] = Median(menus) * 1e3;
}

// Init on the full record (restore) against Init on a new one (set-up), on
// the loaded level, alternating; the record is put back before each call
// (a repeated restore counts no puzzle twice: it logs that instead, a line
// per puzzle, which the figure includes).
void BM_FullRecordInitVsSetUpInit(benchmark::State& state) {
  Game g;
  g.StartMenu();
  g.LoadLevel0(std::nullopt);
  auto* level = dynamic_cast<Level0*>(GameGUI::Instance()->activeLevel());
  GameSettings* settings = GameSettings::Instance();
  const LevelProgress full = FullRecord();
  std::vector<double> ratios;
  double restoreTotal = 0, setUpTotal = 0;
  for (auto _ : state) {
    for (int r = 0; r < ROUNDS; ++r) {
      settings->GetLevelProgress(Level0::ID) = full;
      auto t = Clock::now();
      level->Init();
      const double restore = Since(t);
      g.Tick();
      settings->GetLevelProgress(Level0::ID) = LevelProgress{};
      t = Clock::now();
      level->Init();
      const double setUp = Since(t);
      g.Tick();
      restoreTotal += restore;
      setUpTotal += setUp;
      ratios.push_back(restore / setUp);
    }
  }
  const double n = double(state.iterations()) * ROUNDS;
  state.counters["ratio_vs_setup"] = Median(ratios);
  state.counters["us_restore"] = restoreTotal / n * 1e6;
  state.counters["us_setup"] = setUpTotal / n * 1e6;
}

BENCHMARK(BM_TovrinRisenVsEmptyFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuzzleViewVsEmptyFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadVsMenuLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecordInitVsSetUpInit)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
