// Uniqueness checks (count to two) on generated lines grids and the rate of
// generating unique grids. Absolute times depend on the machine; the ratios
// (8 x 8 and 7 x 7 against 5 x 5, measured in the same run) are what to compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "puzzles/solver/LinesGenerator.h"
#include "puzzles/solver/LinesSolver.h"

namespace {

using namespace tv::lines;

// An upper bound for the set of one width: GridsOf keeps fewer when the generator stops early.
constexpr int GRIDS_PER_SIZE = 60;
constexpr int REPEATS = 5;

// Any width other than 5 or 7 gets 8 pairs, which here serves the 8 x 8 grids.
int PairsFor(int width) { return width == 5 ? 4 : width == 7 ? 7 : 8; }

// Fills the set for a width on the first call and returns the cached one afterwards, so the
// benchmarks that use it measure the same grids. The returned reference stays valid when other
// widths are added later, because a std::map does not move its elements.
const std::vector<Grid>& GridsOf(int width) {
  static std::map<int, std::vector<Grid>> cache;
  std::vector<Grid>& grids = cache[width];
  if (grids.empty()) {
    LinesGenerator generator(GeneratorOptions{width, PairsFor(width), 20240611});
    while (static_cast<int>(grids.size()) < GRIDS_PER_SIZE) {
      const std::optional<GeneratedGrid> g = generator.Next();
      if (!g) break;
      grids.push_back(g->puzzle);
    }
  }
  return grids;
}

void BM_CountToTwo(benchmark::State& state) {
  // Fetched before the timed loop, so generating the grids does not count towards the time per
  // check.
  const std::vector<Grid>& grids = GridsOf(static_cast<int>(state.range(0)));
  LinesSolver solver;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.CountSolutions(grids[i], UNIQUENESS_LIMIT));
    // Wraps round to the first grid, so the reported time is an average over the set and not the
    // cost of one grid.
    i = (i + 1) % grids.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountToTwo)->Arg(5)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);

// With the solution kept, as the level check and the tool run it.
void BM_CountToTwoWithSolution(benchmark::State& state) {
  const std::vector<Grid>& grids = GridsOf(static_cast<int>(state.range(0)));
  LinesSolver solver;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.Analyse(grids[i], UNIQUENESS_LIMIT, true).solutions);
    i = (i + 1) % grids.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountToTwoWithSolution)->Arg(5)->Arg(8)->Unit(benchmark::kMicrosecond);

struct Spread {
  double medianMs = 0;
  double worstMs = 0;
};

// Each grid's time is the median of a few repeats; the spread is over grids.
Spread MeasureSpread(int width) {
  const std::vector<Grid>& grids = GridsOf(width);
  LinesSolver solver;
  std::vector<double> perGrid;
  for (const Grid& grid : grids) {
    std::vector<double> runs;
    for (int r = 0; r < REPEATS; ++r) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(solver.Analyse(grid, UNIQUENESS_LIMIT, true).solutions);
      runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    // The runs are sorted, so with 5 repeats this is index 2, the third fastest; one slow run
    // cannot shift it far.
    perGrid.push_back(runs[runs.size() / 2]);
  }
  std::sort(perGrid.begin(), perGrid.end());
  // With 60 grids the median is index 30, the upper of the two middle values, and the last element
  // is the slowest grid.
  return {perGrid[perGrid.size() / 2], perGrid.back()};
}

void BM_UniquenessSpread(benchmark::State& state) {
  Spread s5;
  Spread s7;
  Spread s8;
  for (auto _ : state) {
    // A first call for a width also generates its grids inside this loop. The counters leave that
    // out, since they come from the clock readings around each Analyse call.
    s5 = MeasureSpread(5);
    s7 = MeasureSpread(7);
    s8 = MeasureSpread(8);
  }
  state.counters["median5_ms"] = s5.medianMs;
  state.counters["worst5_ms"] = s5.worstMs;
  state.counters["median7_ms"] = s7.medianMs;
  state.counters["worst7_ms"] = s7.worstMs;
  state.counters["median8_ms"] = s8.medianMs;
  state.counters["worst8_ms"] = s8.worstMs;
  state.counters["median7_vs_5"] = s7.medianMs / s5.medianMs;
  state.counters["median8_vs_5"] = s8.medianMs / s5.medianMs;
  state.counters["worst8_vs_median5"] = s8.worstMs / s5.medianMs;
  // Above 1 means the slowest 8 x 8 grid misses the 50 ms goal; 20 ms would give 0.4.
  state.counters["worst8_vs_goal50ms"] = s8.worstMs / 50.0;
}
// One iteration is enough: it already times 5 repeats of each grid at three widths, up to 900
// checks.
BENCHMARK(BM_UniquenessSpread)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Generate(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  LinesGenerator generator(GeneratorOptions{width, PairsFor(width), 7});
  std::int64_t made = 0;
  for (auto _ : state) {
    // A call that yields no grid still costs time but is not counted, so failures lower the rate.
    if (generator.Next()) ++made;
  }
  state.counters["grids_per_s"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Generate)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
