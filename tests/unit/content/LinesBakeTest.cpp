// The lines puzzle's builder in the level bake: what it builds from a grid in
// the lines-grid text form, the grids it refuses (one line naming the source
// and the puzzle, nothing written), identical bytes run to run, the round
// trip through the loader, and the content rules on baked puzzles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <fstream>
#include <sstream>
#include <string>

#include "ContentCheck.h"
#include "LevelBake.h"
#include "app/Registration.h"
#include "platform/base/JsonText.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The tests bake against the project's real assets, so a change to the puzzle prefab or its
// textures can change the results expected here.
const std::string kAssets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
const std::string kFixture = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/puzzles/lines_unit.level.json";

// A missing file leaves empty text, on which json::parse throws, so the test fails at once instead
// of going on with an empty value.
json ReadJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str());
}

class LinesBake : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllComponents(); }
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tovrin_lines_bake_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Read again for each test, so edits made through Manager() and Puzzle() never reach another
    // test or the fixture on disk.
    source = ReadJson(kFixture);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns a reference into source, so a change made through it ends up in the file that
  // WriteSource writes next. It relies on the puzzle manager being the object's first component.
  json& Manager() {
    for (json& o : source["objects"])
      if (o.value("name", "") == "PuzzleManager") return o["components"][0];
    throw std::runtime_error("no manager");
  }
  // The object that places the puzzle prefab; its "set" holds the grid text that the refusal cases
  // replace.
  json& Puzzle() {
    for (json& o : source["objects"])
      if (o.value("name", "") == "Puzzle") return o;
    throw std::runtime_error("no puzzle");
  }
  // Call it after all edits, since it writes source as it stands. The name decides the output:
  // lines_case.level.json bakes to lines_case.scene.json.
  std::string WriteSource(const std::string& name = "lines_case") {
    const fs::path p = dir / (name + ".level.json");
    std::ofstream(p, std::ios::binary) << source.dump(1);
    return p.string();
  }

  fs::path dir;
  json source;
};

TEST_F(LinesBake, BuildsCellsAnchorsAndTheSolution) {
  const BakeResult r = BakeLevel(WriteSource(), kAssets);
  ASSERT_TRUE(r.ok) << r.error;
  const json scene = json::parse(r.text);
  const json* puzzle = nullptr;
  for (const json& o : scene["objects"])
    if (o["name"] == "Puzzle") puzzle = &o;
  ASSERT_NE(puzzle, nullptr);
  const json& lines = (*puzzle)["components"][1];
  EXPECT_EQ(lines["type"], "PuzzleLines");
  EXPECT_EQ(lines["gridWidth"], 4);
  EXPECT_EQ(lines["numOfLines"], 3);
  // Row by row this reads 3331, 3111, 3222, 3322: each cell holds the value of the line that
  // covers it in the solved puzzle, so no cell is left empty.
  EXPECT_EQ(lines["gridMatrixCompleted"], json::parse("[3,3,3,1,3,1,1,1,3,2,2,2,3,3,2,2]"));
  ASSERT_EQ(lines["anchorPoints"].size(), 6u);
  // Anchors follow grid order and are named by cell index, which is row * 4 + column. The first is
  // cell 2, in row 0, and carries value 3, hence anchor_3.png.
  EXPECT_EQ(lines["anchorPoints"][0]["buttonText"], "Puzzle/Canvas/ANCHOR_2/Button/Label");
  EXPECT_EQ(lines["anchorPoints"][0]["image"], "generated/textures/anchor_3.png");
  // Stays empty if the puzzle has no Canvas child, so the comparison at the end also catches that.
  std::vector<std::string> canvas;
  for (const json& o : (*puzzle)["children"])
    if (o["name"] == "Canvas") {
      EXPECT_EQ(o["components"][0]["sizeDelta"], json::parse("[424, 424]"));  // 4 * 100 + 3 * 8
      EXPECT_EQ(o["position"], json::parse("[0, 1.5, -0.056]"));
      for (const json& c : o["children"]) canvas.push_back(c["name"]);
    }
  // Five fixed objects come first, then the 10 plain cells, then the 6 anchors, each group in
  // rising index order. Together CELL and ANCHOR cover the 16 cells of the 4 by 4 grid once.
  const std::vector<std::string> expected{
      "Interact", "Exit", "Help", "Flash", "LineTemplate", "CELL_0", "CELL_1", "CELL_4", "CELL_6", "CELL_7", "CELL_8",
      "CELL_10", "CELL_11", "CELL_12", "CELL_15", "ANCHOR_2", "ANCHOR_3", "ANCHOR_5", "ANCHOR_9", "ANCHOR_13", "ANCHOR_14"};
  EXPECT_EQ(canvas, expected);
}

TEST_F(LinesBake, SameBytesTwiceAndTheLoaderReadsThemBack) {
  const std::string path = WriteSource();
  const BakeResult a = BakeLevel(path, kAssets);
  const BakeResult b = BakeLevel(path, kAssets);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.text, b.text);
  World world;
  Scene& scene = world.CreateScene("round", "round", -1, SceneState::Building);
  ASSERT_TRUE(BuildSceneFromJson(world, scene, json::parse(a.text), "round", kAssets).ok());
  DumpOptions compact;
  compact.compact = true;
  // Loading the baked text and dumping the scene must give the same bytes, so nothing is lost on
  // the way through the loader and the formatting is the same too.
  EXPECT_EQ(ReadableJson(DumpScene(scene, compact)), a.text);
}

TEST_F(LinesBake, BakedPuzzlePassesTheContentCheckAndADamagedOneDoesNot) {
  std::string error;
  ASSERT_TRUE(BakeLevelToDir(WriteSource(), kAssets, dir.string(), error)) << error;
  const fs::path baked = dir / "lines_case.scene.json";
  // Reports each problem as its own failure, so one run shows them all.
  for (const ContentProblem& p : CheckSceneFile(baked.string(), "lines_case", kAssets)) ADD_FAILURE() << p.Line();

  struct Damage {
    const char* rule;
    std::function<void(json&)> apply;
  };
  // Each change breaks one thing: a solved cell that was 3, the value at cell 2, which is an
  // anchor, and one of the six anchor points.
  const Damage damages[] = {
      {"lines-grid", [](json& c) { c["gridMatrixCompleted"][0] = 1; }},
      {"lines-data", [](json& c) { c["gridMatrix"][2] = 1; }},
      {"lines-data", [](json& c) { c["anchorPoints"].erase(0); }},
  };
  for (const Damage& d : damages) {
    // Starts again from the undamaged bake, so damages do not add up and exactly one problem is
    // expected per case.
    json scene = ReadJson(baked);
    for (json& o : scene["objects"])
      if (o["name"] == "Puzzle") d.apply(o["components"][1]);
    const fs::path damaged = dir / "damaged.scene.json";
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << scene.dump(1);
    const auto problems = CheckSceneFile(damaged.string(), "damaged", kAssets);
    ASSERT_EQ(problems.size(), 1u) << d.rule;
    EXPECT_EQ(problems[0].rule, d.rule);
    EXPECT_EQ(problems[0].objectPath, "Puzzle");
  }
  // Missing cell objects.
  json scene = ReadJson(baked);
  // Child 5 of the canvas is CELL_0, right after the five fixed objects, so the grid data stays
  // intact and only the object for a cell is gone.
  for (json& o : scene["objects"])
    if (o["name"] == "Puzzle")
      for (json& c : o["children"])
        if (c["name"] == "Canvas") c["children"].erase(5);
  const fs::path damaged = dir / "nocell.scene.json";
  std::ofstream(damaged, std::ios::binary) << scene.dump(1);
  const auto problems = CheckSceneFile(damaged.string(), "nocell", kAssets);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rule, "lines-cells");
}

struct Refusal {
  // Holds spaces, which test names may not contain, so the instantiation names its cases by index
  // and PrintTo shows this text instead.
  const char* name;
  const char* grid;
  // Optional change to the manager's settings. A nullptr in the table makes an empty function,
  // which the test must check before calling.
  std::function<void(json& manager)> manager;
  // Only a part of the error; the source path and the puzzle's name are checked separately.
  const char* message;
};
// Found by googletest through the argument's namespace, so a failing case prints its name rather
// than the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }


class LinesRefusals : public LinesBake, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LinesRefusals, OneLineNamingSourceAndPuzzleAndNothingWritten) {
  const Refusal& c = GetParam();
  // Replaces the fixture's grid with rows joined by "/". Both edits have to come before
  // WriteSource, which saves the changed source.
  Puzzle()["set"]["grid"] = c.grid;
  if (c.manager) c.manager(Manager());
  const std::string path = WriteSource();
  std::string error;
  EXPECT_FALSE(BakeLevelToDir(path, kAssets, dir.string(), error));
  // The folder was emptied in SetUp, so the scene can exist here only if the refused bake wrote
  // it.
  EXPECT_FALSE(fs::exists(dir / "lines_case.scene.json"));
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("object 'Puzzle'"), std::string::npos) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// Each grid is meant to break one rule. "1..2/..../..../2..1" has sound anchors, but the lines
// between opposite corners would have to cross, so it has no solution. In "..34/.4../.2../.32."
// the value 4 has both its anchors and fails only because there are 3 colours.
INSTANTIATE_TEST_SUITE_P(
    Grids, LinesRefusals,
    ::testing::Values(
        Refusal{"not square", "1..2/1..2/....", nullptr, "not square"},
        Refusal{"too narrow", "1./.1", nullptr, "not square with at least 3"},
        Refusal{"no sizes for the width", "1......1/......../......../......../......../......../......../........",
                nullptr, "no squareSizes / spaceSizes entry for width 8"},
        Refusal{"exceeds the surface", "..31/.1../.2../.32.",
                [](json& m) { m["squareSizes"] = {120, 130, 84, 72}; }, "exceeds its surface"},
        Refusal{"three anchors of one value", "1.31/.1../.2../.32.", nullptr, "value 1 has 3 anchors, not 2"},
        Refusal{"one anchor", "..3./.1../.2../.32.", nullptr, "value 1 has 1 anchors, not 2"},
        Refusal{"past the colours", "..34/.4../.2../.32.", nullptr, "past the 3 lineColors"},
        Refusal{"past the sprites", "..31/.1../.2../.32.",
                [](json& m) { m["lineAnchors"] = {"a.png", "b.png"}; }, "past the 2 lineAnchors"},
        Refusal{"no solution", "1..2/..../..../2..1", nullptr, "no solution ("},
        Refusal{"two solutions", "12../..../..2./1...", nullptr, "2 or more solutions"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace tv
