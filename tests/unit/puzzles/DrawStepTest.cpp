// The `draw` script step on the baked 4 x 4 fixture, through the real
// script driver, EventSystem and puzzle camera.
#include <string>

#include "LinesTestUtil.h"
#include "app/LinesCommands.h"
#include "app/ScriptDriver.h"

namespace tv {
namespace {

using linestest::LinesTest;
using linestest::SOLVED;

class DrawStep : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    // Commands have to be registered before a script is loaded, because LoadText already checks
    // the arguments of a draw line.
    RegisterLinesCommands(driver);
    LoadLines();
  }
  // Runs the script to its end; the number of frames it took.
  int Run(const std::string& script) {
    const Status loaded = driver.LoadText(script, "test");
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error());
    int frames = 0;
    // One driver step and one tick make a frame; the cap of 2000 ends the loop for a script that
    // never finishes.
    while (!driver.finished() && frames < 2000) {
      driver.Step();
      Tick();
      ++frames;
    }
    return frames;
  }
  ScriptDriver driver{world};
};

class DrawSolution : public DrawStep, public ::testing::WithParamInterface<const char*> {};

TEST_P(DrawSolution, SolvesTheEnteredPuzzle) {
  EnterLines();
  Run(std::string("draw Puzzle solution") + GetParam() + "\n");
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_TRUE(lines->isCompleted);
  EXPECT_EQ(lines->gridMatrix, SOLVED);
  EXPECT_EQ(Mistakes(), 0);
}

INSTANTIATE_TEST_SUITE_P(TouchAndMouse, DrawSolution, ::testing::Values("", " mouse"));

TEST_F(DrawStep, ARepeatedCellStepsBack) {
  EnterLines();
  // The second 7 takes the line back from 6 to 7, and 6 and 5 are then drawn again, so the result
  // equals the plain path 3,7,6,5 and links the anchor.
  Run("draw Puzzle 3,7,6,7,6,5\n");
  EXPECT_EQ(lines->gridMatrix[7], 1);
  EXPECT_EQ(lines->gridMatrix[6], 1);
  EXPECT_EQ(lines->gridMatrix[5], 1);
  EXPECT_FALSE(lines->anchorPoints[1].IsActive());  // linked
}

TEST_F(DrawStep, SecondsSpreadTheCells) {
  EnterLines();
  const int quick = Run("draw Puzzle 2,1,0\n");
  const int slow = Run("draw Puzzle 2,1,0 0.5\n");
  EXPECT_EQ(quick, 5);  // press, two moves, release, the frame after
  // Half a second is 30 frames at 60 a second; the upper bound leaves room for the press, release
  // and closing frames.
  EXPECT_GE(slow, 30);
  EXPECT_LE(slow, 33);
}

TEST_F(DrawStep, FailsWithALineOnAPuzzleNotActive) {
  // The puzzle was never entered, and the second line names an object without a lines puzzle. A
  // failing step is recorded and the script goes on, or the list would hold one entry.
  Run("draw Puzzle solution\ndraw Floor 1,2\n");
  ASSERT_EQ(driver.failures().size(), 2u);
  EXPECT_NE(driver.failures()[0].find("not active"), std::string::npos) << driver.failures()[0];
  EXPECT_NE(driver.failures()[1].find("no lines puzzle"), std::string::npos) << driver.failures()[1];
  EXPECT_EQ(lines->gridMatrix, linestest::ANCHORS_ONLY);
}

TEST_F(DrawStep, MalformedLinesAreRefusedBeforeTheFirstFrame) {
  // LoadText alone refuses these, with no step run. Seconds go before mouse, and neither a
  // negative value nor nan is accepted.
  for (const char* bad : {"draw Puzzle", "draw Puzzle 1,,2", "draw Puzzle ,1", "draw Puzzle 1,x",
                          "draw Puzzle 1,2 -1", "draw Puzzle 1,2 0.5 mouse extra", "draw Puzzle 1,2 mouse 0.5",
                          "draw Puzzle 1,2 nan"}) {
    EXPECT_FALSE(driver.LoadText(std::string(bad) + "\n", "test").ok()) << bad;
  }
}

}  // namespace
}  // namespace tv
