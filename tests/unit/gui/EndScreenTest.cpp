// The frame-rate counter, the debug overlay's start and the end screen's
// delayed way back, on objects built here.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestUtil.h"
#include "gui/DebugController.h"
#include "gui/FPS.h"
#include "gui/GoToMenuDelayed.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace tv;

namespace {

class EndScreenParts : public test::GuiTest {
 protected:
  FPS& MakeCounter() {
    FPS& fps = world.CreateObject("Counter").AddComponent<FPS>();
    // The text sits on an object of its own, so the counter depends on this reference and a test
    // can clear it.
    fps.fpsText = &world.CreateObject("CounterText").AddComponent<Text>();
    return fps;
  }
  // A debug canvas with its counter and testing text, and a controller on its own object.
  DebugController& MakeOverlay(const std::string& name) {
    Canvas& canvas = world.CreateObject(name + "Canvas").AddComponent<Canvas>();
    // Both objects hang under the canvas, so its child count starts at 2 and shows what the
    // controller has removed. The controller itself lives outside the canvas.
    GameObject& counter = world.CreateObject("Counter", &canvas.transform());
    GameObject& testing = world.CreateObject("Testing", &canvas.transform());
    DebugController& debug = world.CreateObject(name).AddComponent<DebugController>();
    debug.canvas = &canvas;
    debug.fpsCounter = &counter;
    debug.testingText = &testing;
    return debug;
  }
  // Skips controllers that are marked as destroyed but still listed, so only those that remain in
  // use are counted.
  int LiveControllers() const {
    int n = 0;
    for (DebugController* d : world.FindAll<DebugController>(true))
      if (!d->IsDestroyed()) ++n;
    return n;
  }
};

TEST_F(EndScreenParts, TheCounterReadsSixtyAtASteadySixtiethOfASecond) {
  FPS& fps = MakeCounter();
  // More frames than the counter keeps, so the check below also shows that the list stops growing
  // at 120 entries.
  Frames(200, 1.0f / 60.0f);
  EXPECT_EQ(fps.fpsText->text, "60");
  EXPECT_EQ(fps.dTimes.size(), 120u);
}

// The rate is the inverse of the mean frame time. Dividing by the full 120 entries from the start
// would give far too high a number: one frame of 0.1 s has to read 10.
TEST_F(EndScreenParts, DuringTheFirstFramesTheMeanIsOverTheFramesSeen) {
  FPS& fps = MakeCounter();
  Frames(1, 0.1f);
  EXPECT_EQ(fps.fpsText->text, "10");
  Frames(1, 0.0f + 1.0f / 30.0f);
  // (0.1 + 1/30) / 2 = 1/15
  EXPECT_EQ(fps.fpsText->text, "15");
  EXPECT_EQ(fps.dTimes.size(), 2u);
  // 120 frames later only the short frames remain.
  Frames(120, 1.0f / 30.0f);
  EXPECT_EQ(fps.fpsText->text, "30");
}

TEST_F(EndScreenParts, ACounterWithoutItsTextSaysSoOnceAndCountsOn) {
  FPS& fps = MakeCounter();
  // Cleared before the first frame. Only the display is lost: the line is logged once in five
  // frames, and the rate is still computed.
  fps.fpsText = nullptr;
  Frames(5, 1.0f / 60.0f);
  EXPECT_EQ(LinesContaining("FPS: fpsText is unset"), 1);
  EXPECT_NEAR(fps.Rate(), 60.0f, 0.01f);
}

TEST_F(EndScreenParts, TheOverlayRemovesItsCounterAndTextAndIsKept) {
  DebugController& debug = MakeOverlay("Debug");
  Frames(2, 1.0f / 60.0f);
  EXPECT_TRUE(debug.kept());
  EXPECT_FALSE(debug.IsDestroyed());
  // Both children are gone while the canvas itself survives with the controller.
  EXPECT_EQ(debug.canvas->transform().childCount(), 0u);
  EXPECT_TRUE(debug.gameObject().scene()->persistent);
}

TEST_F(EndScreenParts, AnOverlayWithAnEmptyCanvasRemovesItselfAndTheCanvas) {
  // A canvas with no children counts as nothing to keep, so both it and the controller go,
  // although the reference is set.
  Canvas& canvas = world.CreateObject("EmptyCanvas").AddComponent<Canvas>();
  DebugController& debug = world.CreateObject("Debug").AddComponent<DebugController>();
  debug.canvas = &canvas;
  Frames(2, 1.0f / 60.0f);
  EXPECT_EQ(LiveControllers(), 0);
  EXPECT_EQ(world.FindObject("EmptyCanvas", true), nullptr);
}

TEST_F(EndScreenParts, ASecondOverlayFindsTheKeptOneAndRemovesItself) {
  MakeOverlay("First");
  // The first overlay must have been kept before the second one exists, as the second decides by
  // finding it.
  Frames(2, 1.0f / 60.0f);
  MakeOverlay("Second");
  Frames(2, 1.0f / 60.0f);
  EXPECT_EQ(LiveControllers(), 1);
  EXPECT_EQ(LinesContaining("a debug overlay is kept already"), 1);
  EXPECT_EQ(world.FindObject("SecondCanvas", true), nullptr);
}

TEST_F(EndScreenParts, AnOverlayWithoutItsCanvasSaysSoAndKeepsNothing) {
  DebugController& debug = MakeOverlay("Debug");
  // The two other references remain valid, so the missing canvas alone makes the controller give
  // up and remove itself.
  debug.canvas = nullptr;
  Frames(2, 1.0f / 60.0f);
  EXPECT_EQ(LinesContaining("canvas is unset; nothing is kept"), 1);
  EXPECT_EQ(LiveControllers(), 0);
}

// The overlay with one of the two objects it removes left unset.
struct OverlayGapCase {
  const char* name;
  bool counterSet;
  bool testingSet;
  // The expected total, which also catches a message about a reference that is in fact set.
  int lines;                // "is unset" lines
  std::size_t childrenLeft; // what stays under the kept canvas
};

class EndScreenOverlayGaps : public EndScreenParts, public ::testing::WithParamInterface<OverlayGapCase> {};

TEST_P(EndScreenOverlayGaps, AnUnsetObjectSaysSoOnceAndTheOverlayIsStillKept) {
  const OverlayGapCase& c = GetParam();
  DebugController& debug = MakeOverlay("Debug");
  // Only the reference is cleared. The object stays under the canvas, and since the controller
  // cannot remove what it does not know, it is counted in childrenLeft.
  if (!c.counterSet) debug.fpsCounter = nullptr;
  if (!c.testingSet) debug.testingText = nullptr;
  // Several frames, so that a message repeated per frame would be noticed.
  Frames(3, 1.0f / 60.0f);
  EXPECT_EQ(LinesContaining("is unset"), c.lines);
  EXPECT_EQ(LinesContaining("fpsCounter is unset"), c.counterSet ? 0 : 1);
  EXPECT_EQ(LinesContaining("testingText is unset"), c.testingSet ? 0 : 1);
  EXPECT_TRUE(debug.kept());
  EXPECT_FALSE(debug.IsDestroyed());
  EXPECT_EQ(debug.canvas->transform().childCount(), c.childrenLeft);
}

// With neither reference set, both children remain and two lines are logged. The overlay is kept
// all the same, because its canvas was not empty.
INSTANTIATE_TEST_SUITE_P(Cases, EndScreenOverlayGaps,
                         ::testing::Values(OverlayGapCase{"NoCounter", false, true, 1, 1},
                                           OverlayGapCase{"NoTestingText", true, false, 1, 1},
                                           OverlayGapCase{"Neither", false, false, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndScreenParts, TheMenuButtonWaitsFourSecondsAndTakesOneTap) {
  Button& button = world.CreateObject("MenuButton").AddComponent<Button>();
  button.SetInteractable(false);
  GoToMenuDelayed& flow = world.CreateObject("Flow").AddComponent<GoToMenuDelayed>();
  flow._menuButton = &button;
  Frames(1, 1.0f / 60.0f);
  // A tap before the delay has passed only logs a line and must not start the way back.
  flow.GoToMenu();
  EXPECT_EQ(LinesContaining("menu tap ignored"), 1);
  // Together with the first frame this makes 231 frames, or 3.85 s, just short of the delay. The
  // next 15 bring it to 246 frames, or 4.1 s.
  Frames(230, 1.0f / 60.0f);
  EXPECT_FALSE(button.interactable);
  Frames(15, 1.0f / 60.0f);
  EXPECT_TRUE(button.interactable);
  // The timer stops at the delay exactly and does not run on to 4.1.
  EXPECT_FLOAT_EQ(flow._timer, GoToMenuDelayed::MENU_DELAY);
  flow.GoToMenu();
  // The accepted tap disables the button, so it cannot be taken twice, even though this world has
  // no GameGUI to carry it out.
  EXPECT_FALSE(button.interactable);
  EXPECT_EQ(LinesContaining("no GameGUI"), 1);
}

}  // namespace
