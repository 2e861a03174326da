// Frame cost of the lines puzzle on the baked fixture level
// (tests/fixtures/levels/fixture_lines), each against a baseline measured in
// the same run, in alternating rounds (the ratio is the median of the rounds):
//  - a drag frame that adds a segment vs an idle frame of the same scene
//    (puzzle entered, no pointer);
//  - a frame with the puzzle entered vs the same scene with the puzzle
//    objects inactive;
//  - SetCompleted on the 8 x 8 puzzle vs an empty frame;
// and allocations per drag frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleLines.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"

using namespace tv;

namespace {

using testsupport::DT;
// Odd, as are the iteration counts registered for the ratio benchmarks, so the median is a real
// middle element: 3 iterations of 7 rounds give 21 ratios, and index 10 is taken.
constexpr int ROUNDS = 7;
// Three passes of the eight steps in kWalk. A drag phase therefore ends on the cell it began from,
// with as many steps out as back; keep it a multiple of eight if either changes.
constexpr int PHASE_FRAMES = 24;
const std::string kRoot = TOVRIN_SOURCE_DIR;

// The loaded fixture level with its two line puzzles. The constructor leaves the player in front
// of L1 and ticks until that puzzle is active, which the drag and entered phases build on.
struct Level : testsupport::GameWorld {
  PuzzleLines* l1 = nullptr;
  PuzzleLines* l8 = nullptr;

  Level() : GameWorld(testsupport::FixtureSceneOptions()) {
    (void)LoadMenuAndLevelFiles(kRoot + "/tests/fixtures/scenes/puzzles/frame_menu.scene.json",
                                kRoot + "/tests/fixtures/levels/fixture_lines/scenes/fixture_lines.scene.json");
    l1 = world.FindObject("L1")->GetComponent<PuzzleLines>();
    l8 = world.FindObject("L8")->GetComponent<PuzzleLines>();
    world.Tick(DT);
    FirstPersonController* body = world.FindFirst<FirstPersonController>(true);
    // The puzzle is entered through the player's position, as in play, instead of by setting its
    // state directly.
    body->Warp(world.FindObject("L1")->transform().Find("Front")->position(), 0.0f);
    // Stops at the first frame in which the puzzle is active, and after 120 frames at the latest.
    for (int i = 0; i < 120 && !l1->isActive; ++i) world.Tick(DT);
  }
  // Gives the screen position of the centre of cell p of L1, for use as a touch position. Anchor
  // cells such as 2 are located by their button text, plain cells such as 1 by the first child of
  // CELL_1. The cell must exist in L1, because target is dereferenced directly.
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

// Line 3 of "..31/.1../.2../.32." runs 2, 1, 0, 4, 8, 12 before its partner:
// pressing 2 and stepping along 1, 0, 4, 8, 12 and back adds or removes a
// segment every frame.
const std::vector<int> kWalk{1, 0, 4, 8, 12, 8, 4, 0};

// Returns the seconds taken by PHASE_FRAMES frames, with a line being dragged or with no pointer.
// The press, the first step and the release lie outside the clock, so only frames that move along
// the walk are timed.
double DragPhase(Level& s, bool drag) {
  if (drag) {
    Input::InjectTouch(0, TouchPhase::Began, s.ScreenOf(2));
    s.world.Tick(DT);
    Input::InjectTouch(0, TouchPhase::Moved, s.ScreenOf(1));
    s.world.Tick(DT);
  }
  // Cell 1, at index 0, was entered above, so the walk goes on with cell 0 at index 1. The 24th
  // frame uses index 24 % 8 = 0 and is back on cell 1.
  size_t step = 1;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < PHASE_FRAMES; ++f) {
    // Finding the cell and injecting the touch happen inside the timed loop, so the drag figure
    // includes their cost.
    if (drag) Input::InjectTouch(0, TouchPhase::Moved, s.ScreenOf(kWalk[step++ % kWalk.size()]));
    s.world.Tick(DT);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (drag) {
    // Lifts the finger and ticks once so that the release is handled here; the idle phase that
    // follows then starts without a pointer. The walk never visits cell 13, the line's other end,
    // so the drag stops short of joining the pair.
    Input::InjectTouch(0, TouchPhase::Ended, s.ScreenOf(0));
    s.world.Tick(DT);
  }
  return seconds;
}

// Times PHASE_FRAMES frames with L1's object active or inactive. The switch itself comes before
// the clock starts, and L1 stays in the chosen state afterwards.
double EnteredPhase(Level& s, bool present) {
  s.l1->gameObject().SetActive(present);
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < PHASE_FRAMES; ++f) s.world.Tick(DT);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a and b as total seconds and frames as the number of measured units on each side. Sorts
// ratios in place. The ratio is a median but the two times are means, so dividing one time by the
// other need not give the same number.
void Report(benchmark::State& state, std::vector<double>& ratios, double a, double b, double frames, const char* what) {
  std::sort(ratios.begin(), ratios.end());
  state.counters[what] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
  state.counters["us_per_frame_measured"] = a / frames * 1e6;
  state.counters["us_per_frame_baseline"] = b / frames * 1e6;
}

void BM_DragFrameVsIdleFrame(benchmark::State& state) {
  Level s;
  std::vector<double> ratios;
  double on = 0, off = 0;
  for (auto _ : state)
    for (int r = 0; r < ROUNDS; ++r) {
      const double d = DragPhase(s, true), i = DragPhase(s, false);
      on += d;
      off += i;
      ratios.push_back(d / i);
    }
  // 3 iterations of 7 rounds of 24 frames make 504 frames per side; a total of 0.0504 s would be
  // reported as 100 microseconds.
  Report(state, ratios, on, off, double(state.iterations()) * ROUNDS * PHASE_FRAMES, "ratio_drag_vs_idle");
}

void BM_EnteredPuzzleVsSceneWithout(benchmark::State& state) {
  Level s;
  std::vector<double> ratios;
  double on = 0, off = 0;
  for (auto _ : state)
    for (int r = 0; r < ROUNDS; ++r) {
      const double with = EnteredPhase(s, true), without = EnteredPhase(s, false);
      on += with;
      off += without;
      ratios.push_back(with / without);
    }
  // The last round ends with the puzzle switched off, so it is switched on again.
  s.l1->gameObject().SetActive(true);
  Report(state, ratios, on, off, double(state.iterations()) * ROUNDS * PHASE_FRAMES, "ratio_entered_vs_without");
}

// SetCompleted on the 8 x 8 puzzle (64 segments) against one empty frame.
void BM_SetCompleted8x8VsEmptyFrame(benchmark::State& state) {
  Level s;
  // A copy, so the argument stays the same whatever the calls and resets below do to the puzzle.
  const std::vector<std::int32_t> solved = s.l8->gridMatrixCompleted;
  std::vector<double> ratios;
  double on = 0, off = 0;
  for (auto _ : state)
    for (int r = 0; r < ROUNDS; ++r) {
      auto start = std::chrono::steady_clock::now();
      s.l8->SetCompleted(solved);
      const double set = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.PauseTiming();
      // Takes the solution back by hand, so that each round calls SetCompleted on a puzzle that is
      // not marked completed.
      s.l8->ClearPath(s.l8->activePath, false);
      s.l8->isCompleted = false;
      s.l8->blockTouches = false;
      // Absorbs the first frame after the reset, so the baseline frame below does not carry its
      // work.
      s.world.Tick(DT);
      state.ResumeTiming();
      start = std::chrono::steady_clock::now();
      s.world.Tick(DT);
      const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      on += set;
      off += frame;
      ratios.push_back(set / frame);
    }
  // Each round measures one call and one frame, so PHASE_FRAMES is left out of the divisor; the
  // measured time is per SetCompleted call.
  Report(state, ratios, on, off, double(state.iterations()) * ROUNDS, "ratio_setcompleted_vs_frame");
}

// Holds one touch down for the whole run. Each iteration counts a frame in which the finger moves
// one cell, then a frame in which it rests, so the still figure belongs to a held touch and not to
// an idle puzzle.
void BM_AllocationsPerDragFrame(benchmark::State& state) {
  Level s;
  std::size_t drag = 0, idle = 0, frames = 0;
  Input::InjectTouch(0, TouchPhase::Began, s.ScreenOf(2));
  s.world.Tick(DT);
  // Starts at 0 because only the press on cell 2 has happened; the first move goes to cell 1.
  size_t step = 0;
  for (auto _ : state) {
    {
      // The count also takes in allocations made by ScreenOf and InjectTouch, not just those of
      // the tick.
      test::AllocationCounter counter;
      Input::InjectTouch(0, TouchPhase::Moved, s.ScreenOf(kWalk[step++ % kWalk.size()]));
      s.world.Tick(DT);
      drag += counter.Count();
    }
    {
      test::AllocationCounter counter;
      s.world.Tick(DT);
      idle += counter.Count();
    }
    ++frames;
  }
  // Without a working allocation counter the figures are left out, so a missing count cannot be
  // read as zero allocations.
  if (test::AllocationCounter::Available() && frames > 0) {
    state.counters["allocs_per_drag_frame"] = double(drag) / double(frames);
    state.counters["allocs_per_still_frame"] = double(idle) / double(frames);
  }
}

BENCHMARK(BM_DragFrameVsIdleFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnteredPuzzleVsSceneWithout)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetCompleted8x8VsEmptyFrame)->Iterations(5)->Unit(benchmark::kMillisecond);
// 200 iterations are 25 whole passes of the eight-step walk, so no part of it weighs more than
// another in the average.
BENCHMARK(BM_AllocationsPerDragFrame)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
