/*
 * Runs LinesSolver on hand-made and random grids and compares its solution counts with a plain
 * enumeration, BruteForceCount. In those tests a returned solution goes through IsValidSolution,
 * while a grid without one must come with a finding that names the problem. Counts are capped by
 * the limit passed in, so a count equal to the limit means that many or more. Separate tests cover
 * malformed grids, repeatable results and grids too large to search.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "puzzles/solver/LinesGridText.h"
#include "puzzles/solver/LinesSolver.h"
#include "unit/lines/BruteForce.h"

namespace tv::lines {
namespace {

// A solution as the game accepts it: each line's path runs from one anchor to
// the other through orthogonal steps over empty cells (at least one), paths
// share no cell and every cell is covered.
::testing::AssertionResult IsValidSolution(const Grid& grid, const Solution& solution) {
  const int n = grid.CellCount();
  if (static_cast<int>(solution.cells.size()) != n) return ::testing::AssertionFailure() << "wrong size";
  // Holds the line number that covers each cell; 0 can mean uncovered because no line is numbered
  // 0.
  std::vector<int> owner(n, 0);
  // The set folds the anchors of a line into one entry, so its size is the number of paths wanted.
  std::set<std::int32_t> lines;
  for (std::int32_t v : grid.cells) {
    if (v != 0) lines.insert(v);
  }
  if (solution.paths.size() != lines.size()) return ::testing::AssertionFailure() << "one path per line";
  for (const Path& path : solution.paths) {
    // Two anchors and one empty cell between them make three; the test also rules out an empty
    // path before front() and back() are read.
    if (path.cells.size() < 3) return ::testing::AssertionFailure() << "line " << path.line << " has no empty cell";
    if (grid.cells[path.cells.front()] != path.line || grid.cells[path.cells.back()] != path.line) {
      return ::testing::AssertionFailure() << "line " << path.line << " does not end on its anchors";
    }
    for (std::size_t i = 0; i < path.cells.size(); ++i) {
      const int c = path.cells[i];
      // An owned cell is refused whether another path or this same path took it, so crossings and
      // a path returning to its own start both fail here.
      if (c < 0 || c >= n || owner[c] != 0) return ::testing::AssertionFailure() << "cell " << c << " reused";
      owner[c] = path.line;
      if (i > 0 && !grid.AreNeighbours(path.cells[i - 1], c)) return ::testing::AssertionFailure() << "jump at " << c;
      // Only inner cells are tested, since the first and last are the anchors themselves.
      if (i > 0 && i + 1 < path.cells.size() && grid.cells[c] != 0) {
        return ::testing::AssertionFailure() << "path " << path.line << " runs through anchor " << c;
      }
    }
  }
  for (int c = 0; c < n; ++c) {
    // Has to wait until every path is walked, because only then does a 0 in owner mean that no
    // path covers the cell.
    if (owner[c] == 0) return ::testing::AssertionFailure() << "cell " << c << " uncovered";
    if (solution.cells[c] != owner[c]) return ::testing::AssertionFailure() << "colour of cell " << c;
  }
  return ::testing::AssertionSuccess();
}

struct SolverCase {
  const char* name;
  const char* grid;
  std::uint64_t solutions;  // counted up to 10
  // Read only when solutions is 0; the solvable rows just carry Problem::None.
  Problem problem;          // expected finding when there are none
};

class SolverCases : public ::testing::TestWithParam<SolverCase> {};

TEST_P(SolverCases, CountsAndExplains) {
  const SolverCase& c = GetParam();
  const std::optional<Grid> grid = ParseGrid(c.grid);
  ASSERT_TRUE(grid.has_value()) << c.grid;
  LinesSolver solver;
  const Analysis analysis = solver.Analyse(*grid, 10);
  EXPECT_EQ(analysis.solutions, c.solutions);
  // Holds the table itself to account: a wrong hand count fails here even if the solver made the
  // same mistake.
  EXPECT_EQ(test::BruteForceCount(*grid, 10), c.solutions);
  if (c.solutions == 0) {
    EXPECT_EQ(analysis.finding.problem, c.problem) << analysis.finding.reason;
    EXPECT_FALSE(analysis.finding.reason.empty());
    EXPECT_FALSE(analysis.solution.has_value());
  } else {
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(analysis.solution.has_value());
    EXPECT_TRUE(IsValidSolution(*grid, *analysis.solution));
  }
}

// Hand-checked:
// - opposite corners of 3x3: the row snake and the column snake, both of
//   which run alongside themselves;
// - 1.2/1.2: line 1 needs both middle cells, leaving line 2 only the direct
//   link the drawing input refuses (and the other way round);
// - 1.2/.../2.1: a path between opposite corners cuts the other two corners apart;
// - the ring: each empty corner sits between two anchors of one line, so all
//   four lines are used up there and the centre could only be a loop;
// - 11/..: a U-turn through the two empty cells is the only way.
INSTANTIATE_TEST_SUITE_P(
    Lines, SolverCases,
    ::testing::Values(
        SolverCase{"OppositeCorners3x3", "1../.../..1", 2, Problem::None},
        SolverCase{"StackedPairs2x3", "1.2/1.2", 0, Problem::NoCovering},
        SolverCase{"CrossingNeeded", "1.2/.../2.1", 0, Problem::NoCovering},
        SolverCase{"OnlyADetachedLoop", ".12./1..2/4..3/.43.", 0, Problem::NoCovering},
        SolverCase{"UTurnAroundNeighbours", "11/..", 1, Problem::None},
        SolverCase{"NeighboursWithoutRoom", "11", 0, Problem::AnchorBoxedIn},
        SolverCase{"ThreeEnds", "1.1/.../..1", 0, Problem::WrongEndCount},
        SolverCase{"OneEnd", "1..", 0, Problem::WrongEndCount},
        SolverCase{"NoAnchors", ".../...", 0, Problem::NoPairs},
        SolverCase{"RegionOutOfReach", "1.1..", 0, Problem::RegionUnreachable},
        SolverCase{"PairAcrossAnotherLine", "1.2.1.2", 0, Problem::PairSeparated},
        SolverCase{"StraightStrip", "1...1", 1, Problem::None},
        SolverCase{"WideStrip", "1..../....1", 1, Problem::None},
        SolverCase{"TallStrip", "1./../../1.", 1, Problem::None},
        SolverCase{"TwoStraightPairs", "1.1/2.2", 1, Problem::None},
        SolverCase{"LetterLines", "A.A/B.B", 1, Problem::None}),
    [](const ::testing::TestParamInfo<SolverCase>& info) { return std::string(info.param.name); });

struct BadGridCase {
  const char* name;
  // Given as a Grid instead of text so that the size and the cells can contradict each other, as
  // in a 3x3 grid with three cells.
  Grid grid;
  Problem problem;
};

class BadGrids : public ::testing::TestWithParam<BadGridCase> {};

TEST_P(BadGrids, AreRefusedWithAReason) {
  LinesSolver solver;
  const Analysis analysis = solver.Analyse(GetParam().grid);
  EXPECT_EQ(analysis.solutions, 0u);
  EXPECT_EQ(analysis.finding.problem, GetParam().problem);
  EXPECT_FALSE(analysis.finding.reason.empty());
}

// NegativeWidth has four cells because -2 * -2 is 4: comparing the product with the cell count
// would accept it, so the sign of the sides has to be checked as well.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadGrids,
    ::testing::Values(BadGridCase{"TooFewCells", Grid{3, 3, {1, 0, 1}}, Problem::BadShape},
                      BadGridCase{"ZeroWidth", Grid{0, 3, {}}, Problem::BadShape},
                      BadGridCase{"NegativeWidth", Grid{-2, -2, {1, 0, 0, 1}}, Problem::BadShape},
                      BadGridCase{"NegativeCell", Grid{3, 1, {1, -1, 1}}, Problem::NegativeValue},
                      BadGridCase{"FourEnds", Grid{4, 2, {1, 0, 0, 1, 1, 0, 0, 1}}, Problem::WrongEndCount}),
    [](const ::testing::TestParamInfo<BadGridCase>& info) { return std::string(info.param.name); });

// This grid has two solutions, so equal results show that the choice between them is fixed, both
// across two solvers and when one solver is used again.
TEST(LinesSolver, SolutionIsTheSameEveryTime) {
  const Grid grid = *ParseGrid("1../.../..1");
  LinesSolver a;
  LinesSolver b;
  EXPECT_EQ(a.Solve(grid), b.Solve(grid));
  EXPECT_EQ(a.Solve(grid), a.Solve(grid));
}

TEST(LinesSolver, TooManyStatesIsNotSearched) {
  // The argument 4 is a very low limit on states. The 5x5 grid does have a solution, the row snake
  // from corner to corner, so the count of 0 means not searched and only TooLarge tells that apart
  // from unsolvable.
  LinesSolver solver(4);
  const Analysis analysis = solver.Analyse(*ParseGrid("1..../...../...../...../....1"));
  EXPECT_EQ(analysis.solutions, 0u);
  EXPECT_EQ(analysis.finding.problem, Problem::TooLarge);
}

TEST(LinesSolver, VeryWideCutIsNotSearched) {
  // Both sides are 70, so sweeping along the other direction would not give a narrower cut. The
  // state limit is left at its default here.
  Grid grid{70, 70, std::vector<std::int32_t>(70 * 70, 0)};
  grid.cells.front() = 1;
  grid.cells.back() = 1;
  LinesSolver solver;
  EXPECT_EQ(solver.Analyse(grid).finding.problem, Problem::TooLarge);
}

// Random grids of a few pairs, counted by the solver and by plain enumeration.
struct RandomFamily {
  const char* name;
  int width;
  int height;
  int minPairs;
  int maxPairs;
  int grids;
};

class AgreesWithBruteForce : public ::testing::TestWithParam<RandomFamily> {};

TEST_P(AgreesWithBruteForce, OnRandomGrids) {
  const RandomFamily& f = GetParam();
  // A fixed seed makes a failing grid come back on the next run. The offset depends only on the
  // size: both 4x4 families add 4 * 31 + 4 = 128 and start from the same sequence, but draw their
  // pair counts from different ranges.
  std::mt19937 rng(20240611u + static_cast<unsigned>(f.width * 31 + f.height));
  LinesSolver solver;
  int solvable = 0;
  int ambiguous = 0;
  for (int g = 0; g < f.grids; ++g) {
    Grid grid{f.width, f.height, std::vector<std::int32_t>(f.width * f.height, 0)};
    // The + 1 makes maxPairs reachable: Grid4x4Dense gets 3 plus 0, 1 or 2, so 3 to 5 pairs.
    const int pairs = f.minPairs + static_cast<int>(rng() % static_cast<unsigned>(f.maxPairs - f.minPairs + 1));
    for (int line = 1; line <= pairs; ++line) {
      for (int end = 0; end < 2; ++end) {
        int c = 0;
        // Draws again until the cell is empty. This ends only while free cells remain, so a new
        // family must keep twice maxPairs within width times height; Grid4x4Dense uses at most 10
        // of 16.
        do {
          c = static_cast<int>(rng() % static_cast<unsigned>(grid.CellCount()));
        } while (grid.cells[c] != 0);
        grid.cells[c] = line;
      }
    }
    // A limit of 2 is enough to tell none, one and several solutions apart.
    const std::uint64_t expected = test::BruteForceCount(grid, 2);
    const Analysis analysis = solver.Analyse(grid, 2);
    ASSERT_EQ(analysis.solutions, expected) << DrawGrid(grid);
    // The higher limit shows counting errors that a limit of 2 hides: 3 and 5 solutions would both
    // be reported as 2 above.
    EXPECT_EQ(solver.CountSolutions(grid, 12), test::BruteForceCount(grid, 12)) << DrawGrid(grid);
    if (expected > 0) {
      ASSERT_TRUE(analysis.solution.has_value());
      EXPECT_TRUE(IsValidSolution(grid, *analysis.solution)) << DrawGrid(grid);
      ++solvable;
      if (expected > 1) ++ambiguous;
    } else {
      EXPECT_NE(analysis.finding.problem, Problem::None);
    }
  }
  // The families are chosen so that both outcomes occur often enough to matter.
  EXPECT_GT(solvable, 0);
  // Ambiguous grids are counted in solvable too, so this is the stricter of the two checks.
  EXPECT_GT(ambiguous, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, AgreesWithBruteForce,
                         ::testing::Values(RandomFamily{"Grid3x3", 3, 3, 1, 3, 400},
                                           RandomFamily{"Grid4x4", 4, 4, 1, 4, 400},
                                           RandomFamily{"Grid4x4Dense", 4, 4, 3, 5, 400},
                                           RandomFamily{"Wide4x3", 4, 3, 1, 4, 300},
                                           RandomFamily{"Tall3x4", 3, 4, 1, 4, 300},
                                           RandomFamily{"Wide5x3", 5, 3, 2, 4, 200}),
                         [](const ::testing::TestParamInfo<RandomFamily>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tv::lines
