// Frame cost of the comfort options, headless, on the baked fixture level
// (tests/fixtures/levels/fixture_lines) with its 4 x 4 puzzle L1 entered:
// every option on (left-handed, invert look, field of view 80, reduce motion,
// text scale 1.5, symbols, forgiving drawing) against all off, in
// alternating rounds of the same run (the ratio is the median of the rounds):
//  - drawing frames: a drag stepping one cell a frame (a segment added or
//    removed every frame, with its pattern when symbols are on);
//  - still frames of the same entered scene (no pointer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleLines.h"
#include "support/GameWorld.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int ROUNDS = 9;
constexpr int PHASE_FRAMES = 24;
const std::string kRoot = TOVRIN_SOURCE_DIR;

ComfortOptions AllOn() {
  ComfortOptions o;
  o.leftHanded = true;
  o.invertLook = true;
  o.fieldOfView = 80.0f;
  o.reduceMotion = true;
  o.textScale = ComfortOptions::MAX_TEXT_SCALE;
  o.symbolsOnLines = true;
  o.forgivingDrawing = true;
  return o;
}

struct Level : testsupport::GameWorld {
  PuzzleLines* l1 = nullptr;

  Level() : GameWorld(testsupport::FixtureSceneOptions()) {
    (void)LoadMenuAndLevelFiles(kRoot + "/tests/fixtures/scenes/puzzles/frame_menu.scene.json",
                                kRoot + "/tests/fixtures/levels/fixture_lines/scenes/fixture_lines.scene.json");
    l1 = world.FindObject("L1")->GetComponent<PuzzleLines>();
    world.Tick(DT);
    FirstPersonController* body = world.FindFirst<FirstPersonController>(true);
    body->Warp(world.FindObject("L1")->transform().Find("Front")->position(), 0.0f);
    for (int i = 0; i < 120 && !l1->isActive; ++i) world.Tick(DT);
  }
  void Options(bool on) { GameSettings::Instance()->SetComfort(on ? AllOn() : ComfortOptions{}); }
  Vector2 ScreenOf(int p) {
    GameObject* target = nullptr;
    if (AnchorPoint* a = l1->GetAnchorAtPos(p))
      target = a->buttonText.Get();
    else if (Transform* cell = l1->myCanvas.Get()->transform().Find("CELL_" + std::to_string(p)))
      target = &cell->GetChild(0)->gameObject();
    auto* rect = dynamic_cast<RectTransform*>(&target->transform());
    Vector2 out;
    EventSystem::Current()->LocalToScreenPoint(*rect, rect->rect().center(), out);
    return out;
  }
};

// Line 3 of "..31/.1../.2../.32." from its anchor at 2 along 1, 0, 4, 8, 12
// and back: a segment added or removed every frame.
const std::vector<int> kWalk{1, 0, 4, 8, 12, 8, 4, 0};

double Phase(Level& s, bool drag) {
  if (drag) {
    Input::InjectTouch(0, TouchPhase::Began, s.ScreenOf(2));
    s.world.Tick(DT);
    Input::InjectTouch(0, TouchPhase::Moved, s.ScreenOf(1));
    s.world.Tick(DT);
  }
  size_t step = 1;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < PHASE_FRAMES; ++f) {
    if (drag) Input::InjectTouch(0, TouchPhase::Moved, s.ScreenOf(kWalk[step++ % kWalk.size()]));
    s.world.Tick(DT);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (drag) {
    Input::InjectTouch(0, TouchPhase::Ended, s.ScreenOf(0));
    s.world.Tick(DT);
  }
  return seconds;
}

void Run(benchmark::State& state, bool drag, const char* what) {
  Level s;
  std::vector<double> ratios;
  double on = 0, off = 0;
  for (auto _ : state)
    for (int r = 0; r < ROUNDS; ++r) {
      s.Options(true);
      const double a = Phase(s, drag);
      s.Options(false);
      const double b = Phase(s, drag);
      on += a;
      off += b;
      ratios.push_back(a / b);
    }
  std::sort(ratios.begin(), ratios.end());
  const double frames = double(state.iterations()) * ROUNDS * PHASE_FRAMES;
  state.counters[what] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
  state.counters["us_per_frame_all_on"] = on / frames * 1e6;
  state.counters["us_per_frame_all_off"] = off / frames * 1e6;
}

void BM_DrawingFrameAllOnVsAllOff(benchmark::State& state) { Run(state, true, "ratio_on_vs_off"); }
void BM_StillFrameAllOnVsAllOff(benchmark::State& state) { Run(state, false, "ratio_on_vs_off"); }

}  // namespace

BENCHMARK(BM_DrawingFrameAllOnVsAllOff)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillFrameAllOnVsAllOff)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
