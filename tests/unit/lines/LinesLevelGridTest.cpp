#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "puzzles/solver/LinesLevelCheck.h"
#include "puzzles/solver/LinesSceneScan.h"

namespace tv::lines {
namespace {

// What the content check reports for a scene file or directory: one line per
// unreadable input and per grid that is not exactly-once solvable with its
// stored solution. The command line tool runs the same scan and check.
std::vector<std::string> LevelGridFailures(const std::filesystem::path& path, int* grids = nullptr) {
  const SceneScan scan = ScanScenes<nlohmann::json>(path);
  std::vector<std::string> failures = scan.errors;
  LinesSolver solver;
  for (const LevelGrid& level : scan.grids) {
    const LevelGridVerdict verdict = CheckLevelGrid(solver, level);
    if (!verdict.ok) failures.push_back(level.source + ": " + level.pointer + ": " + verdict.message);
  }
  if (grids) *grids = static_cast<int>(scan.grids.size());
  return failures;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(LevelGrids, EveryLinesGridInTheScenesHasExactlyOneSolutionAndStoresIt) {
  const std::filesystem::path scenes = std::filesystem::path(TOVRIN_SOURCE_DIR) / "assets" / "scenes";
  int grids = 0;
  const std::vector<std::string> failures = LevelGridFailures(scenes, &grids);
  EXPECT_TRUE(failures.empty()) << Join(failures);
  RecordProperty("lines_grids", grids);
}

TEST(LevelGrids, AFixtureGridWithTwoSolutionsFailsTheSameCheck) {
  const std::filesystem::path fixtures = std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests" / "fixtures" / "lines";
  int grids = 0;
  const std::vector<std::string> failures = LevelGridFailures(fixtures, &grids);
  EXPECT_EQ(grids, 2);
  ASSERT_EQ(failures.size(), 1u) << Join(failures);
  EXPECT_NE(failures[0].find("two_solutions.scene.json: /objects/1/components/0: 2 or more"), std::string::npos)
      << failures[0];
}

struct SceneCase {
  const char* name;
  const char* json;
  int grids;           // grids found
  int errors;          // scan errors
  bool ok;             // verdict of the first grid
  const char* detail;  // in the first error, or the first grid's message or pointer
};

class SceneTexts : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneTexts, AreScannedAndChecked) {
  const SceneCase& c = GetParam();
  SceneScan scan;
  ScanSceneText<nlohmann::json>(c.json, "case.scene.json", scan);
  ASSERT_EQ(static_cast<int>(scan.grids.size()), c.grids);
  ASSERT_EQ(static_cast<int>(scan.errors.size()), c.errors) << Join(scan.errors);
  std::string seen;
  if (c.errors > 0) seen = scan.errors.front();
  if (c.grids > 0) {
    LinesSolver solver;
    const LevelGridVerdict verdict = CheckLevelGrid(solver, scan.grids.front());
    EXPECT_EQ(verdict.ok, c.ok) << verdict.message;
    EXPECT_EQ(verdict.message.empty(), verdict.ok);
    seen += verdict.message + " @" + scan.grids.front().pointer;
  }
  EXPECT_NE(seen.find(c.detail), std::string::npos) << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SceneTexts,
    ::testing::Values(
        SceneCase{"Unique", R"({"p":{"gridWidth":4,"gridMatrix":[0,0,0,0,3,1,0,0,0,2,1,0,2,3,0,0]}})", 1, 0, false,
                  "no gridMatrixCompleted"},
        SceneCase{"UniqueWithItsSolution",
                  R"([{"gridWidth":2,"gridMatrix":[1,1,0,0],"gridMatrixCompleted":[1,1,1,1]}])", 1, 0, true, "@/0"},
        SceneCase{"StoredSolutionDiffers",
                  R"({"gridWidth":2,"gridMatrix":[1,1,0,0],"gridMatrixCompleted":[1,1,1,2]})", 1, 0, false,
                  "differs from the only solution at cell 3"},
        SceneCase{"StoredSolutionTooShort",
                  R"({"gridWidth":2,"gridMatrix":[1,1,0,0],"gridMatrixCompleted":[1,1,1]})", 1, 0, false,
                  "has 3 cells"},
        SceneCase{"KeysAreEscapedInThePointer", R"({"a/b":{"c~d":{"gridWidth":2,"gridMatrix":[1,1,0,0]}}})", 1, 0,
                  false, "@/a~1b/c~0d"},
        SceneCase{"MatrixShorterThanWidth", R"({"gridWidth":3,"gridMatrix":[1,0,1]})", 1, 0, false, "bad-shape"},
        SceneCase{"NoSolution", R"({"gridWidth":3,"gridMatrix":[1,0,2,0,0,0,2,0,1]})", 1, 0, false, "no-covering"},
        SceneCase{"BrokenJson", R"({"gridWidth":3,"gridMatrix":[1,0)", 0, 1, false, "not valid JSON"},
        SceneCase{"MatrixOfStrings", R"({"gridWidth":2,"gridMatrix":["1",1,0,0]})", 0, 1, false,
                  "gridMatrix is not an array"},
        SceneCase{"MatrixBeyond32Bits", R"({"gridWidth":2,"gridMatrix":[4294967297,0,0,0]})", 0, 1, false,
                  "gridMatrix is not an array"},
        SceneCase{"NegativeWidth", R"({"gridWidth":-3,"gridMatrix":[]})", 0, 1, false, "out of range"},
        SceneCase{"CompletedMalformed",
                  R"({"gridWidth":2,"gridMatrix":[1,1,0,0],"gridMatrixCompleted":{"x":1}})", 1, 1, false,
                  "gridMatrixCompleted is not an array"},
        SceneCase{"WidthNotAnInteger", R"({"gridWidth":"3","gridMatrix":[1,0,1]})", 0, 0, false, ""},
        SceneCase{"NoGrids", R"({"objects":[{"name":"door"}]})", 0, 0, false, ""}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

TEST(LevelGrids, MissingFileIsAnErrorNotACrash) {
  const SceneScan scan = ScanScenes<nlohmann::json>("/nonexistent/lines/nothing.scene.json");
  EXPECT_EQ(scan.files, 0);
  ASSERT_EQ(scan.errors.size(), 1u);
  EXPECT_NE(scan.errors[0].find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace tv::lines
