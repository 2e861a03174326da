// Frame cost of the tutorial's controls step, headless at 1/60 s, with the
// shipped menu and tutorial scenes loaded as the game loads them: frames of
// the look step (its hint, the finger's strokes and fade, the bar filling
// from a look-pad drag every frame) against the empty-frame floor of the
// same scenes once no step runs; and the allocations per frame of each.
// Rounds of 60 frames: the step's rounds, then the floor's, then the step's
// again (a step once stopped cannot be resumed where it was); the counters
// are the medians' ratio, the microseconds per frame of each state and the
// allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "gui/TutorialManager.h"
#include "platform/physics/LookPad.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int ROUND_FRAMES = 60;
constexpr int ROUNDS = 9;

testsupport::GameWorldOptions MenuAndTutorial() {
  testsupport::GameWorldOptions options;
  options.buildList = {{"mainmenu", "scenes/mainmenu.scene.json"}, {"tutorial", "scenes/tutorial.scene.json"}};
  return options;
}

struct Game : testsupport::GameWorld {
  Game() : GameWorld(MenuAndTutorial()) {
    (void)LoadMenu();
    Frames(30);
    Settings()->LoadLevel(0);
    (void)AwaitLevel(200);
    logLines.clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(DT);
    logLines.clear();
  }
  // The controls step from its start to its look hint with the finger looping.
  void ToTheLookStep() {
    TutorialManager::Instance()->Init(0);
    Frames(int((TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS +
                TutorialManager::HINT_SETTLE_SECONDS + 0.2f) / DT));
  }
  struct RoundResult {
    double usPerFrame;
    double allocationsPerFrame;
  };
  // One round; with `look`, a small drag on the look pad every frame (the bar
  // fills slowly and never reaches its end here).
  RoundResult Round(bool look) {
    LookPad* pad = GameGUI::Instance()->lookPad.Get();
    test::AllocationCounter counter;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUND_FRAMES; ++i) {
      if (look && pad) pad->InjectDelta({1, 0});
      world.Tick(DT);
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    const double allocations = double(counter.Count()) / ROUND_FRAMES;
    logLines.clear();
    return {us / ROUND_FRAMES, allocations};
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ControlsStepAgainstTheEmptyFrameFloor(benchmark::State& state) {
  Game game;
  std::vector<double> step, floor, stepAllocs, floorAllocs;
  for (auto _ : state) {
    game.ToTheLookStep();
    game.Frames(60);  // the first stroke ends and the loop's callbacks are in place
    for (int r = 0; r < ROUNDS; ++r) {
      const auto res = game.Round(true);
      step.push_back(res.usPerFrame);
      stepAllocs.push_back(res.allocationsPerFrame);
    }
    TutorialManager::Instance()->Init(2);
    game.Frames(60);
    for (int r = 0; r < ROUNDS; ++r) {
      const auto res = game.Round(false);
      floor.push_back(res.usPerFrame);
      floorAllocs.push_back(res.allocationsPerFrame);
    }
    game.ToTheLookStep();
    game.Frames(60);
    for (int r = 0; r < ROUNDS; ++r) {
      const auto res = game.Round(true);
      step.push_back(res.usPerFrame);
      stepAllocs.push_back(res.allocationsPerFrame);
    }
  }
  const double s = Median(step), f = Median(floor);
  state.counters["us_per_frame_floor"] = f;
  state.counters["us_per_frame_step"] = s;
  state.counters["ratio"] = f > 0 ? s / f : 0;
  if (test::AllocationCounter::Available()) {
    state.counters["allocs_per_frame_step"] = Median(stepAllocs);
    state.counters["allocs_per_frame_floor"] = Median(floorAllocs);
  }
  if (!TutorialManager::Instance()->stepRunning()) state.SkipWithError("the look step ended during the rounds");
}
BENCHMARK(BM_ControlsStepAgainstTheEmptyFrameFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
