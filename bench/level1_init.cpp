// Level 1's load and restore, headless, in one run:
//   - loading the Level 1 scene against loading the menu scene (each as the
//     scene file is read and built, LoadSceneNow, median of rounds);
//   - Level1::Init on a full record (both side Tovrins, the main Tovrin and
//     the gate restored: 20 grids replayed) against Init on a first visit's
//     empty record (the set-up), on the same loaded level.
// The counters are the medians in microseconds and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "platform/engine/SceneManager.h"
#include "puzzles/PuzzleBase.h"
#include "puzzles/PuzzleLines.h"
#include "support/GameWorld.h"
#include "world/Level1.h"
#include "world/Tovrin.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int ROUNDS = 15;
constexpr const char* ID = "level1";

testsupport::GameWorldOptions ShippedBuildList() {
  testsupport::GameWorldOptions options;
  options.buildListFile = std::string(TOVRIN_SOURCE_DIR) + "/assets/build_list.json";
  return options;
}

struct Game : testsupport::GameWorld {
  Game() : GameWorld(ShippedBuildList()) {}
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(DT);
    logLines.clear();
  }
  // The menu, then Level 1 as the game loads it.
  Level1* EnterLevel1() {
    (void)LoadMenu();
    Settings()->saveData.currentLevel = 2;
    Frames(30);
    Settings()->LoadLevel(-1);
    (void)AwaitLevel(300);
    Frames(30);
    return world.FindFirst<Level1>();
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F> double Micros(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void Report(benchmark::State& state, const std::vector<double>& base, const std::vector<double>& measured) {
  const double b = Median(base), m = Median(measured);
  state.counters["us_base"] = b;
  state.counters["us"] = m;
  state.counters["ratio"] = b > 0 ? m / b : 0;
}

void BM_Level1SceneLoadAgainstMenuLoad(benchmark::State& state) {
  Game game;
  SceneManager& scenes = game.world.sceneManager();
  std::vector<double> menu, level;
  // Each load on its own: loaded, timed, unloaded again before the next.
  auto timedLoad = [&](int buildIndex) {
    const auto t0 = std::chrono::steady_clock::now();
    Result<SceneHandle> loaded = scenes.LoadSceneNow(buildIndex);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (loaded.ok()) scenes.UnloadSceneAsync(loaded.value());
    for (int i = 0; i < 10 && scenes.IsBusy(); ++i) game.Frames(1);
    game.Frames(1);
    return us;
  };
  for (auto _ : state) {
    for (int r = 0; r < ROUNDS; ++r) {
      menu.push_back(timedLoad(0));
      level.push_back(timedLoad(3));
    }
  }
  Report(state, menu, level);
}
BENCHMARK(BM_Level1SceneLoadAgainstMenuLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every tier puzzle's solved grid, taken from the loaded level.
LevelProgress FullRecord(Level1& level) {
  LevelProgress p;
  p.name = ID;
  p.initialized = true;
  p.tovrinsTier = std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 0}, {3, 0}};
  p.tierPuzzles.emplace();
  p.triggerStates = std::vector<bool>{true, true};
  p.puzzleBoxesStates = std::vector<bool>{true, true};
  p.lastTovrinInteraction = 2;
  const std::pair<Tovrin*, int> tovrins[] = {{level.firstTovrin.Get(), 1}, {level.secondTovrin.Get(), 2},
                                             {level.mainTovrin.Get(), 3}};
  for (const auto& [tovrin, number] : tovrins)
    for (int tier = 1; tier <= (number == 3 ? 1 : 2); ++tier) {
      TierPuzzleArray saved;
      const auto& puzzles = tier == 1 ? tovrin->tier1Puzzles : tovrin->tier2Puzzles;
      for (std::size_t i = 0; i < puzzles.size() && i < saved.size(); ++i)
        if (auto* lines = dynamic_cast<PuzzleLines*>(puzzles[i].Get()))
          saved[i] = PuzzleProgress{lines->gridMatrixCompleted};
      (*p.tierPuzzles)[TierPuzzleKey(number, tier)] = saved;
    }
  return p;
}

void BM_Level1FullRecordInitAgainstSetUpInit(benchmark::State& state) {
  Game game;
  Level1* level = game.EnterLevel1();
  if (!level) {
    state.SkipWithError("Level 1 did not load");
    return;
  }
  const LevelProgress full = FullRecord(*level);
  GameSettings* settings = GameSettings::Instance();
  std::vector<double> setUp, restore;
  for (auto _ : state) {
    for (int r = 0; r < ROUNDS; ++r) {
      LevelProgress empty;
      empty.name = ID;
      settings->GetLevelProgress(ID) = empty;
      setUp.push_back(Micros([&] { level->Init(); }));
      game.Frames(2);
      settings->GetLevelProgress(ID) = full;
      restore.push_back(Micros([&] { level->Init(); }));
      game.Frames(2);
    }
  }
  Report(state, setUp, restore);
}
BENCHMARK(BM_Level1FullRecordInitAgainstSetUpInit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
