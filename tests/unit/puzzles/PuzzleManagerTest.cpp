/*
 * Loads a small puzzle level, or builds a bare manager by hand, and checks what PuzzleManager does
 * in its first frame and on later lookups. The fixture owns one World and a captured log, so a
 * test can count the lines a failed lookup writes. Tests that load the level reach the manager
 * through PuzzleManager::Instance(), while the others add the component themselves. The
 * table-driven suites at the end check how a grid width or line number becomes a list index, and
 * what comes back when it falls outside the list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/ui/RegisterUI.h"
#include "puzzles/PuzzleManager.h"
#include "puzzles/RegisterPuzzles.h"

using namespace tv;

namespace {

const std::string kLevel = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/puzzles/puzzle_level.scene.json";

class PuzzleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUIComponents();
    RegisterGraphicsComponents();
    RegisterPuzzleComponents();
    world.sceneManager().SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
    log::SetCapture(&logLines);
  }
  // The log holds a raw pointer to logLines, so it has to be released before the fixture and that
  // vector are destroyed.
  void TearDown() override { log::SetCapture(nullptr); }

  // Runs one frame after loading, so the manager's start step is done on return. A failed load
  // only records a test failure and gives back an empty handle. The test then goes on, so callers
  // still need their own null check on Instance().
  SceneHandle LoadLevel() {
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(kLevel, "puzzle_level", -1);
    EXPECT_TRUE(scene.ok()) << scene.error();
    world.Tick(1.0f / 60);
    return scene.value_or(SceneHandle{});
  }
  // Counts lines, not matches: a line that holds the text twice counts once.
  int LinesContaining(const std::string& text) const {
    return int(std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  std::vector<std::string> logLines;
  World world;
};

TEST_F(PuzzleManagerTest, StartSwitchesThePuzzleCameraAndItsBlurOff) {
  LoadLevel();
  PuzzleManager* pm = PuzzleManager::Instance();
  ASSERT_NE(pm, nullptr);
  ASSERT_TRUE(pm->puzzleCamera);
  EXPECT_FALSE(pm->puzzleCamera->enabled());
  ASSERT_TRUE(pm->puzzleCameraDoF);
  EXPECT_EQ(&pm->puzzleCameraDoF->gameObject(), &pm->puzzleCamera->gameObject());
  EXPECT_FALSE(pm->puzzleCameraDoF->enabled());
}

TEST_F(PuzzleManagerTest, FoundAgainAfterALevelReload) {
  SceneHandle first = LoadLevel();
  PuzzleManager* before = PuzzleManager::Instance();
  ASSERT_NE(before, nullptr);
  // Held across the unload to show that a Ref turns false once its object is destroyed. The plain
  // pointer `before` must not be used after that point.
  Ref<Camera> oldCamera = before->puzzleCamera;
  ASSERT_TRUE(world.sceneManager().UnloadSceneAsync(first));
  // The unload is asynchronous, so frames have to pass before the old manager is gone.
  world.Tick(1.0f / 60);
  world.Tick(1.0f / 60);
  EXPECT_TRUE(PuzzleManager::IsNull());
  EXPECT_EQ(PuzzleManager::Instance(), nullptr);
  EXPECT_FALSE(oldCamera) << "the old level's camera is gone";

  LoadLevel();
  PuzzleManager* after = PuzzleManager::Instance();
  ASSERT_NE(after, nullptr);
  ASSERT_TRUE(after->puzzleCamera);
  EXPECT_FALSE(after->puzzleCamera->enabled()) << "the reloaded level's camera starts off too";
  EXPECT_EQ(after->squareSizes.size(), 3u);
}

TEST_F(PuzzleManagerTest, CameraWithoutBlurLeavesItEmpty) {
  GameObject& cam = world.CreateObject("cam");
  Camera& camera = cam.AddComponent<Camera>();
  PuzzleManager& pm = world.CreateObject("pm").AddComponent<PuzzleManager>();
  // Set before the first Tick, because the start step that switches the camera off runs then.
  pm.puzzleCamera = &camera;
  world.Tick(1.0f / 60);
  EXPECT_FALSE(camera.enabled());
  EXPECT_FALSE(pm.puzzleCameraDoF);
}

TEST_F(PuzzleManagerTest, NoCameraIsLoggedNotFatal) {
  PuzzleManager& pm = world.CreateObject("pm").AddComponent<PuzzleManager>();
  world.Tick(1.0f / 60);
  EXPECT_FALSE(pm.puzzleCameraDoF);
  EXPECT_EQ(LinesContaining("no puzzle camera"), 1);
}

TEST_F(PuzzleManagerTest, SquaresAreClonedWithoutParent) {
  LoadLevel();
  PuzzleManager* pm = PuzzleManager::Instance();
  ASSERT_NE(pm, nullptr);
  RectTransform* cell = pm->InstantiateSquare(true);
  RectTransform* anchor = pm->InstantiateSquare(false);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(cell->parent(), nullptr);
  EXPECT_EQ(anchor->parent(), nullptr);
  // The result has to be a copy, not the template itself.
  EXPECT_NE(cell, pm->gridColliderSquare.Get());
  EXPECT_EQ(cell->childCount(), 1u) << "the pointer-receiving child comes along";
  EXPECT_EQ(anchor->childCount(), 0u);
  EXPECT_TRUE(cell->gameObject().activeInHierarchy());
}

// Each call logs for itself, so two calls give two lines. No frame runs first: the check sits in
// the call, not in the start step.
TEST_F(PuzzleManagerTest, MissingTemplateGivesNoSquare) {
  PuzzleManager& pm = world.CreateObject("pm").AddComponent<PuzzleManager>();
  EXPECT_EQ(pm.InstantiateSquare(true), nullptr);
  EXPECT_EQ(pm.InstantiateSquare(false), nullptr);
  EXPECT_EQ(LinesContaining("template is missing"), 2);
}

struct SizeCase {
  int gridWidth;
  float square, space;
  bool logged;
};

class GridSizes : public PuzzleManagerTest, public ::testing::WithParamInterface<SizeCase> {};

// Width 3 uses entry 0 and width 5 entry 2. Widths 2 and 6 give -1 and 3, just outside the three
// entries, and -100 gives -103. These return 0, and each of the two getters logs one line, hence
// the count of 2.
TEST_P(GridSizes, UseEntryWidthMinusThree) {
  LoadLevel();
  PuzzleManager* pm = PuzzleManager::Instance();
  ASSERT_NE(pm, nullptr);
  const SizeCase& c = GetParam();
  EXPECT_FLOAT_EQ(pm->SquareSize(c.gridWidth), c.square);
  EXPECT_FLOAT_EQ(pm->SpaceSize(c.gridWidth), c.space);
  EXPECT_EQ(LinesContaining("PuzzleManager: no"), c.logged ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridSizes,
                         ::testing::Values(SizeCase{3, 0.3f, 0.03f, false}, SizeCase{4, 0.24f, 0.025f, false},
                                           SizeCase{5, 0.2f, 0.02f, false}, SizeCase{2, 0, 0, true},
                                           SizeCase{6, 0, 0, true}, SizeCase{-100, 0, 0, true}));

struct LineCase {
  int line;
  Color color;
  std::string sprite;
  bool logged;
};

class LineEntries : public PuzzleManagerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEntries, UseEntryLineMinusOne) {
  LoadLevel();
  PuzzleManager* pm = PuzzleManager::Instance();
  ASSERT_NE(pm, nullptr);
  const LineCase& c = GetParam();
  EXPECT_EQ(pm->LineColor(c.line), c.color);
  EXPECT_EQ(pm->LineAnchor(c.line), c.sprite);
  EXPECT_EQ(LinesContaining("PuzzleManager: no"), c.logged ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEntries,
                         ::testing::Values(LineCase{1, Color::Red(), "sprites/anchor1.png", false},
                                           LineCase{3, Color::Blue(), "sprites/anchor3.png", false},
                                           LineCase{0, Color::White(), "", true},
                                           LineCase{4, Color::White(), "", true}));

}  // namespace
