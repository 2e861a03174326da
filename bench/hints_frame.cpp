// Frame cost of hints and of the level end, headless at 1/60 s, with the
// shipped menu and the hints fixture level loaded as the game loads them:
//   - ten hint volumes (the player in one) with the hint button fading in
//     and out, against the same level with its hints switched off;
//   - level-end frames (finish step, outro, fade, loading screen) against
//     idle frames of the same level.
// Rounds of 60 frames alternate between the two states of a pair in the
// same run; the counters are the medians' ratio and the microseconds per
// frame of each state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FirstPersonController.h"
#include "support/GameWorld.h"
#include "world/HintTrigger.h"
#include "world/Level0LookHint.h"
#include "world/PlaceholderLevel.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int ROUND_FRAMES = 60;
constexpr int ROUNDS = 15;

testsupport::GameWorldOptions MenuAndHintsLevel() {
  testsupport::GameWorldOptions options;
  options.buildList = {{"mainmenu", "scenes/mainmenu.scene.json"},
                       {"hints_level", "../tests/fixtures/scenes/world/hints_level.scene.json"},
                       {"hints_next", "../tests/fixtures/scenes/world/hints_next.scene.json"}};
  return options;
}

struct Game : testsupport::GameWorld {
  PlaceholderLevel* level = nullptr;

  Game() : GameWorld(MenuAndHintsLevel()) {
    (void)LoadMenu();
    Frames(30);
    Settings()->LoadLevel(0);
    (void)AwaitLevel(200);
    Frames(90);
    level = dynamic_cast<PlaceholderLevel*>(Gui()->activeLevel());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(DT);
    logLines.clear();
  }
  // Microseconds per frame over one round; `each` runs before every frame.
  template <typename F> double Round(F each) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUND_FRAMES; ++i) {
      each(i);
      world.Tick(DT);
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    logLines.clear();
    return us / ROUND_FRAMES;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(benchmark::State& state, const std::vector<double>& base, const std::vector<double>& measured) {
  const double b = Median(base), m = Median(measured);
  state.counters["us_per_frame_base"] = b;
  state.counters["us_per_frame"] = m;
  state.counters["ratio"] = b > 0 ? m / b : 0;
}

void BM_TenHintVolumesWithTheButtonFading(benchmark::State& state) {
  Game game;
  GameObject* hintsRoot = game.world.FindObject("Hints", true);
  // Eight more volumes beside the two of the fixture, all available.
  for (int i = 0; i < 8; ++i) {
    GameObject& o = game.world.CreateObject("Extra" + std::to_string(i), &hintsRoot->transform());
    o.transform().SetPosition({-10.0f + 2.5f * float(i), 1, 8});
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    o.AddComponent<HintTrigger>()._triggerDelay = 1.0f;
    o.AddComponent<Level0LookHint>()._myCollider = &box;
    o.GetComponent<Level0LookHint>()->SetAvailable(true);
  }
  game.world.FindFirst<FirstPersonController>(true)->Warp({-4, 0, 0}, 0.0f);
  game.Frames(90);
  GameGUI* gui = GameGUI::Instance();
  auto fading = [gui](int frame) {
    if (frame % 30 == 0) gui->ShowHintButton(0);
    if (frame % 30 == 15) gui->HideHintButton(false, true);
  };
  std::vector<double> base, measured;
  for (auto _ : state) {
    base.clear();
    measured.clear();
    for (int r = 0; r < ROUNDS; ++r) {
      hintsRoot->SetActive(true);
      game.Frames(2);
      measured.push_back(game.Round(fading));
      hintsRoot->SetActive(false);
      game.Frames(2);
      base.push_back(game.Round([](int) {}));
    }
  }
  Report(state, base, measured);
}
BENCHMARK(BM_TenHintVolumesWithTheButtonFading)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelEndFramesAgainstIdleFrames(benchmark::State& state) {
  Game game;
  PlaceholderLevel* level = game.level;
  std::vector<double> base, measured;
  for (auto _ : state) {
    base.clear();
    measured.clear();
    for (int r = 0; r < ROUNDS; ++r) {
      base.push_back(game.Round([](int) {}));
      // From the solution to 1 s after it: the finish step, the outro, the fades.
      level->doorPuzzleCompleted = true;
      level->levelFinished = false;
      level->timer = 0.0f;
      measured.push_back(game.Round([](int) {}));
      level->doorPuzzleCompleted = false;
      level->levelFinished = false;
      level->timer = 0.0f;
      game.Frames(2);
    }
  }
  Report(state, base, measured);
}
BENCHMARK(BM_LevelEndFramesAgainstIdleFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
