#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "puzzles/solver/LinesGridText.h"
#include "puzzles/solver/LinesLevelCheck.h"

namespace tv::lines {
namespace {

// The grid rule a level's lines puzzle is held to: exactly one solution, and
// the stored completed grid is that solution. Scenes are read by the content
// check (level-bake content-check), which applies this rule to the puzzles
// it finds through the component registry.
struct GridCase {
  const char* name;
  const char* grid;  // text form; "" for a malformed shape given by `cells`
  std::vector<std::int32_t> cells;
  std::optional<std::vector<std::int32_t>> completed;
  bool ok;
  const char* detail;  // in the verdict's message
};

class LevelGridRule : public ::testing::TestWithParam<GridCase> {};

TEST_P(LevelGridRule, Holds) {
  const GridCase& c = GetParam();
  LevelGrid level;
  level.source = "case";
  if (*c.grid) {
    std::optional<Grid> g = ParseGrid(c.grid);
    ASSERT_TRUE(g.has_value()) << c.grid;
    level.grid = *g;
  } else {
    level.grid = Grid{3, 3, c.cells};
  }
  level.completed = c.completed;
  LinesSolver solver;
  const LevelGridVerdict verdict = CheckLevelGrid(solver, level);
  EXPECT_EQ(verdict.ok, c.ok) << verdict.message;
  EXPECT_EQ(verdict.message.empty(), verdict.ok);
  EXPECT_NE(verdict.message.find(c.detail), std::string::npos) << verdict.message;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LevelGridRule,
    ::testing::Values(
        GridCase{"UniqueWithoutItsSolution", "..../31../.21./23..", {}, std::nullopt, false, "no gridMatrixCompleted"},
        GridCase{"UniqueWithItsSolution", "11/..", {}, std::vector<std::int32_t>{1, 1, 1, 1}, true, ""},
        GridCase{"StoredSolutionDiffers", "11/..", {}, std::vector<std::int32_t>{1, 1, 1, 2}, false,
                 "differs from the only solution at cell 3"},
        GridCase{"StoredSolutionTooShort", "11/..", {}, std::vector<std::int32_t>{1, 1, 1}, false, "has 3 cells"},
        GridCase{"TwoSolutions", "1../.../..1", {}, std::vector<std::int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1}, false,
                 "2 or more"},
        GridCase{"MatrixShorterThanWidth", "", {1, 0, 1}, std::nullopt, false, "bad-shape"},
        GridCase{"NoSolution", "1.2/.../2.1", {}, std::nullopt, false, "no-covering"}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::lines
