/*
 * Tests the puzzle generator by drawing grids from fixed seeds and checking them with independent
 * means. Each generated grid goes through a separate solver and, when small enough, the
 * brute-force counter, and its paths are then held to the shape rules. Further tests cover
 * repeatability by seed, refused options and a search that runs out of attempts. RateInterest is
 * also tried alone, on solutions written out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "puzzles/solver/LinesGenerator.h"
#include "unit/lines/BruteForce.h"

namespace tv::lines {
namespace {

struct GeneratorCase {
  const char* name;
  int width;
  int pairs;
  std::uint64_t seed;
};

class GeneratedGrids : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(GeneratedGrids, HaveExactlyOneSolutionAndFollowTheRules) {
  const GeneratorCase& c = GetParam();
  LinesGenerator generator(GeneratorOptions{c.width, c.pairs, c.seed});
  ASSERT_TRUE(generator.OptionsError().empty());
  LinesSolver checker;
  // One generator supplies all three grids, so later draws from the same random stream are checked
  // as well as the first.
  for (int i = 0; i < 3; ++i) {
    const std::optional<GeneratedGrid> g = generator.Next();
    ASSERT_TRUE(g.has_value());
    const Grid& puzzle = g->puzzle;
    ASSERT_EQ(puzzle.width, c.width);
    const Analysis a = checker.Analyse(puzzle, 10);
    EXPECT_EQ(a.solutions, 1u) << DrawGrid(puzzle);
    ASSERT_TRUE(a.solution.has_value());
    // The solver works only from the puzzle, so agreement shows that the generator's stored
    // solution is the one a player would reach.
    EXPECT_EQ(*a.solution, g->solution);
    if (c.width <= 5) {
      // A limit of 2 is enough to tell none, one and several apart, and lets the search stop at
      // the second solution. Wider grids are left out because the search is exponential.
      EXPECT_EQ(test::BruteForceCount(puzzle, 2), 1u) << DrawGrid(puzzle);
    }
    EXPECT_EQ(static_cast<int>(g->solution.paths.size()), c.pairs);
    for (const Path& path : g->solution.paths) {
      EXPECT_FALSE(puzzle.AreNeighbours(path.cells.front(), path.cells.back())) << DrawGrid(puzzle);
      EXPECT_GE(path.Turns(puzzle), 1) << DrawGrid(puzzle);
    }
    EXPECT_TRUE(RateInterest(puzzle, g->solution).acceptable);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, GeneratedGrids,
                         ::testing::Values(GeneratorCase{"W3", 3, 2, 1}, GeneratorCase{"W4", 4, 3, 2},
                                           GeneratorCase{"W5", 5, 4, 3}, GeneratorCase{"W6", 6, 5, 4},
                                           GeneratorCase{"W7", 7, 7, 5}, GeneratorCase{"W8", 8, 8, 6}),
                         [](const ::testing::TestParamInfo<GeneratorCase>& info) {
                           return std::string(info.param.name);
                         });

// Collects up to count puzzles from a fresh generator. It stops early when Next() yields nothing,
// so callers that index the result or rely on its length check the size first.
std::vector<Grid> Sequence(const GeneratorOptions& options, int count) {
  LinesGenerator generator(options);
  std::vector<Grid> grids;
  for (int i = 0; i < count; ++i) {
    const std::optional<GeneratedGrid> g = generator.Next();
    if (!g) break;
    grids.push_back(g->puzzle);
  }
  return grids;
}

TEST(LinesGenerator, SameSeedGivesTheSameGrids) {
  const GeneratorOptions options{6, 5, 42};
  const std::vector<Grid> first = Sequence(options, 4);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(Sequence(options, 4), first);
  // Guards against a generator that restarts from its seed on each call, which would still pass
  // the comparison above.
  EXPECT_NE(first[0], first[1]);
}

TEST(LinesGenerator, OtherSeedGivesOtherGrids) {
  EXPECT_NE(Sequence(GeneratorOptions{6, 5, 42}, 2), Sequence(GeneratorOptions{6, 5, 43}, 2));
}

constexpr const char* PINNED_5X5_SEED_1 = "32.1.\n.3.2.\n..14.\n.4...\n.....\n";

// Pinned so that a change in the random stream or the search order, which
// would silently change every grid a level author took from a seed, shows up.
TEST(LinesGenerator, SeedOneOfFiveByFiveIsPinned) {
  const std::vector<Grid> grids = Sequence(GeneratorOptions{5, 4, 1}, 1);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(DrawGrid(grids[0]), PINNED_5X5_SEED_1);
}

struct BadOptions {
  const char* name;
  GeneratorOptions options;
};

class RefusedOptions : public ::testing::TestWithParam<BadOptions> {};

// Bad options do not throw: the reason is available right after construction, and Next() stays
// empty.
TEST_P(RefusedOptions, GiveAReasonAndNoGrid) {
  LinesGenerator generator(GetParam().options);
  EXPECT_FALSE(generator.OptionsError().empty());
  EXPECT_FALSE(generator.Next().has_value());
}

// Options are width, pairs and seed. Six pairs on a 4 x 4 grid would leave fewer than three of the
// 16 cells for each path, while the 3 x 3 grid with three pairs in the next test has exactly three
// and is accepted.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedOptions,
                         ::testing::Values(BadOptions{"WidthOne", {1, 1, 1}}, BadOptions{"NoPairs", {5, 0, 1}},
                                           BadOptions{"TooManyPairs", {4, 6, 1}},
                                           BadOptions{"TooWide", {40, 20, 1}}),
                         [](const ::testing::TestParamInfo<BadOptions>& info) {
                           return std::string(info.param.name);
                         });

TEST(LinesGenerator, GivesUpWhenNoGridIsPossible) {
  // Three pairs fill a 3 x 3 grid with paths of three cells, and none of those
  // can both turn and keep its ends apart.
  GeneratorOptions options{3, 3, 1};
  // Bounds the search, which would otherwise have to run through the default number of attempts
  // before giving up.
  options.maxAttempts = 50;
  LinesGenerator generator(options);
  // The options themselves are valid, so an empty Next() here means that the search failed, not
  // that the input was refused.
  EXPECT_TRUE(generator.OptionsError().empty());
  EXPECT_FALSE(generator.Next().has_value());
}

struct InterestCase {
  const char* name;
  Grid puzzle;
  std::vector<Path> paths;
  bool acceptable;
};

class InterestRules : public ::testing::TestWithParam<InterestCase> {};

TEST_P(InterestRules, Apply) {
  const InterestCase& c = GetParam();
  Solution s;
  // The cell map is derived from the paths so that the two agree; a cell on no path stays 0.
  s.cells.assign(c.puzzle.cells.size(), 0);
  for (const Path& p : c.paths) {
    for (int cell : p.cells) s.cells[cell] = p.line;
  }
  s.paths = c.paths;
  // In the Snake case the path 0, 1, 2, 5, 4, 3, 6, 7, 8 turns at cells 2, 5, 3 and 6, which makes
  // it winding. In HookAndBend the first path turns once and the second three times, and that grid
  // is acceptable too.
  EXPECT_EQ(RateInterest(c.puzzle, s).acceptable, c.acceptable);
}

// 3 x 3 cells 0..8. Winding means at least two turns on a 3-wide grid.
INSTANTIATE_TEST_SUITE_P(
    Lines, InterestRules,
    ::testing::Values(
        InterestCase{"StraightPair", Grid::Square(3, {1, 0, 0, 1, 0, 0, 2, 0, 2}),
                     {Path{1, {0, 1, 2, 5, 4, 3}}, Path{2, {6, 7, 8}}}, false},
        InterestCase{"StraightColumn", Grid::Square(3, {1, 0, 2, 1, 0, 0, 0, 0, 2}),
                     {Path{1, {0, 1, 4, 3}}, Path{2, {2, 5, 8}}}, false},
        InterestCase{"EqualLengths", Grid::Square(3, {1, 0, 0, 2, 0, 1, 0, 0, 2}),
                     {Path{1, {0, 1, 2, 5}}, Path{2, {3, 4, 7, 6}}}, false},
        InterestCase{"Snake", Grid::Square(3, {1, 0, 0, 0, 0, 0, 0, 0, 1}),
                     {Path{1, {0, 1, 2, 5, 4, 3, 6, 7, 8}}}, true},
        InterestCase{"HookAndBend", Grid::Square(3, {1, 0, 0, 0, 0, 1, 2, 0, 0}),
                     {Path{1, {0, 1, 2, 5}}, Path{2, {6, 3, 4, 7, 8}}}, true}),
    [](const ::testing::TestParamInfo<InterestCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::lines
