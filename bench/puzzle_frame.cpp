// Frame cost of the puzzle frame against the same scene with the puzzle
// components disabled, measured in the same run: 20 idle puzzles with the
// player in range (the tap test runs on a touch begun every other frame),
// a frame during a pan, a frame during an ornament tint. Rounds of
// alternating phases (puzzles on, puzzles off); the ratio is the median of
// the rounds. Also allocations per steady frame with the 20 idle puzzles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "platform/engine/SceneLoader.h"
#include "platform/input/Input.h"
#include "puzzles/FixturePuzzle.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"
#include "world/PuzzleBox.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int PUZZLES = 20;
constexpr int ROUNDS = 5;
constexpr int PHASE_FRAMES = 30;
const std::string kScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/puzzles";

struct Scene : testsupport::GameWorld {
  std::vector<FixturePuzzle*> puzzles;
  PuzzleBox* box = nullptr;
  std::int64_t frame = 0;

  Scene() : GameWorld(testsupport::FixtureSceneOptions()) {
    (void)LoadMenuAndLevelFiles(kScenes + "/frame_menu.scene.json", kScenes + "/frame_level.scene.json");
    // Not a first start: the menu's automatic start after 10 s would load a
    // level in the middle of the measured frames.
    if (GameSettings* settings = GameSettings::Instance()) settings->saveData.firstStart = false;
    GameObject* first = world.FindObject("Puzzle");
    box = world.FindObject("Box")->GetComponent<PuzzleBox>();
    puzzles.push_back(first->GetComponent<FixturePuzzle>());
    for (int i = 1; i < PUZZLES; ++i) {
      GameObject* copy = Instantiate(*first, nullptr);
      copy->transform().SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
      puzzles.push_back(copy->GetComponent<FixturePuzzle>());
    }
    Tick(2);
    // In range and idle: the tap test runs, nothing is entered.
    for (FixturePuzzle* p : puzzles) p->isInteractable = true;
  }
  void SetPuzzlesEnabled(bool on) {
    for (FixturePuzzle* p : puzzles) p->SetEnabled(on);
    box->SetEnabled(on);
  }
  // A touch over empty sky begins every other frame.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i, ++frame) {
      Input::InjectTouch(0, frame % 2 == 0 ? TouchPhase::Began : TouchPhase::Ended, {640, 700});
      world.Tick(DT);
    }
  }
};

enum class Load { Idle, Pan, Tint };

double TimedPhase(Scene& s, Load load, bool on) {
  s.SetPuzzlesEnabled(on);
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < PHASE_FRAMES; ++f) {
    if (on && load == Load::Pan && !s.puzzles[0]->isPanning)
      s.puzzles[0]->StartSequence(s.puzzles[0]->IE_PanCamera(true));
    if (on && load == Load::Tint && f % PHASE_FRAMES == 0) s.box->StartSequence(s.box->IE_ActivateOrnament(0, 1));
    s.Tick();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.puzzles[0]->StopAllSequences();
  s.puzzles[0]->isPanning = false;
  s.box->StopAllSequences();
  return seconds;
}

void RunRatio(benchmark::State& state, Load load) {
  Scene scene;
  std::vector<double> ratios;
  double onTotal = 0, offTotal = 0;
  for (auto _ : state) {
    ratios.clear();
    for (int r = 0; r < ROUNDS; ++r) {
      const double on = TimedPhase(scene, load, true);
      const double off = TimedPhase(scene, load, false);
      onTotal += on;
      offTotal += off;
      ratios.push_back(on / off);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio_vs_disabled"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
  const double frames = double(state.iterations()) * ROUNDS * PHASE_FRAMES;
  state.counters["us_per_frame_on"] = onTotal / frames * 1e6;
  state.counters["us_per_frame_off"] = offTotal / frames * 1e6;
}

void BM_IdlePuzzlesInRange(benchmark::State& state) { RunRatio(state, Load::Idle); }
void BM_MidPan(benchmark::State& state) { RunRatio(state, Load::Pan); }
void BM_MidTint(benchmark::State& state) { RunRatio(state, Load::Tint); }
BENCHMARK(BM_IdlePuzzlesInRange)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidPan)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidTint)->Iterations(3)->Unit(benchmark::kMillisecond);

// Allocations per frame with the 20 idle puzzles on, and with them off.
void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
  Scene scene;
  std::size_t on = 0, off = 0, frames = 0;
  for (auto _ : state) {
    for (bool enabled : {true, false}) {
      scene.SetPuzzlesEnabled(enabled);
      scene.Tick(2);
      test::AllocationCounter counter;
      scene.Tick(2);
      (enabled ? on : off) += counter.Count();
    }
    frames += 2;
  }
  if (test::AllocationCounter::Available() && frames > 0) {
    state.counters["allocs_per_frame_on"] = double(on) / double(frames);
    state.counters["allocs_per_frame_off"] = double(off) / double(frames);
  }
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
