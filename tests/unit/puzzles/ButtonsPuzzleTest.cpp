/*
 * Drives a three-stone button puzzle in a loaded test scene, frame by frame, and checks what
 * presses, a restore or faulty scene data lead to. A typical test loads the scene, lets one tick
 * run the start step that numbers the stones, walks the player into the puzzle and presses stones
 * by id. A press starts a stone easing over several frames; the pressed set is compared with the
 * code when a stone settles, and the completion actions follow about a second later. The fixture
 * counts those actions and the press requests, so a test can tell never, once and twice apart.
 */
#include <string>
#include <vector>

#include "StonesTestUtil.h"
#include "core/Functions.h"

namespace tv {
namespace {

using stonestest::StonesTest;
using frametest::IN_RANGE;

// Frames a stone takes from one pose to the other: 0.05 * 0.8^n < 0.001.
constexpr int SETTLE_FRAMES = 18;

class ButtonsTest : public StonesTest {
 protected:
  // Stops before the first tick, so a test can still change or restore the puzzle ahead of its
  // start step. The completion counter is added to the existing actions, while the press counter
  // takes over the callback by assignment.
  void LoadButtons() {
    LoadLevel("buttons_level.scene.json");
    p = Puzzle<PuzzleButtons>();
    ASSERT_NE(p, nullptr);
    p->afterCompletionAction += [this] { ++completions; };
    p->OnButtonPressed = [this] { ++pressRequests; };
  }
  void LoadAndEnter() {
    LoadButtons();
    Tick();
    EnterPuzzle(*p);
  }
  // Waits two frames more than a stone needs. Without the wait, a following press on the same
  // stone would be ignored as coming while it moves.
  void PressAndSettle(int id) {
    p->StoneButtonPressed(id);
    Tick(SETTLE_FRAMES + 2);
  }
  // Ids count from 1, the vector from 0.
  Vector3 StonePosition(int id) const { return p->buttons[size_t(id - 1)].myTransform->transform().localPosition(); }
  Color StoneColor(int id, const char* property) const {
    return p->buttons[size_t(id - 1)].myRenderer->GetColor(0, property);
  }
  void ExpectShownPressed(int id) {
    EXPECT_EQ(StonePosition(id), StoneButton::PRESSED_POSITION) << "stone " << id;
    EXPECT_EQ(StoneColor(id, "_Color"), p->pressedColor) << "stone " << id;
    EXPECT_EQ(StoneColor(id, "_Emission"), p->pressedEmmisiveColor) << "stone " << id;
  }

  PuzzleButtons* p = nullptr;
  int completions = 0;
  int pressRequests = 0;
};

TEST_F(ButtonsTest, FieldsStartAsDescribedAndStartNumbersTheStones) {
  LoadButtons();
  // Made outside the loaded scene, so it shows the defaults set in code rather than values read
  // from the level file.
  PuzzleButtons fresh;
  EXPECT_EQ(fresh.emmisiveColor, (Color{0.3764706f, 0.3764706f, 0.3764706f, 1}));
  EXPECT_EQ(fresh.normalColor, (Color{0, 0, 0, 0}));
  EXPECT_EQ(fresh.code, std::vector<bool>(25, false));
  Tick();
  ASSERT_EQ(p->buttons.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const StoneButton& s = p->buttons[i];
    EXPECT_EQ(s.Id(), int(i) + 1);
    EXPECT_EQ(s.myPuzzle.Get(), p);
    EXPECT_EQ(s.pressedPosition, (Vector3{0, 0, -0.05f}));
    EXPECT_EQ(s.myRenderer.Get(), s.myTransform->GetComponent<MeshRenderer>());
    EXPECT_FALSE(s.IsPressed() || s.isAnimating);
  }
  EXPECT_EQ(LinesContaining("PuzzleButtons"), 0) << "good data logs nothing";
}

struct PressCase {
  std::vector<int> presses;
  bool completed;
};
class ButtonsPresses : public ButtonsTest, public ::testing::WithParamInterface<PressCase> {};

// Code (T, F, T): the pressed set decides, not the order.
TEST_P(ButtonsPresses, PressedSetAgainstTheCode) {
  LoadAndEnter();
  for (int id : GetParam().presses) PressAndSettle(id);
  EXPECT_EQ(p->IsCompleted(), GetParam().completed);
  Seconds(3);
  EXPECT_EQ(completions, GetParam().completed ? 1 : 0);
}
// In {1, 2, 3, 2} the third press leaves all three stones down, which misses the code; pressing 2
// again raises it and leaves 1 and 3. In {1, 3, 3} the puzzle is solved after the second press,
// and the third comes too late to undo it.
INSTANTIATE_TEST_SUITE_P(Code101, ButtonsPresses,
                         ::testing::Values(PressCase{{1, 3}, true}, PressCase{{3, 1}, true}, PressCase{{1, 2, 3}, false},
                                           PressCase{{1, 2, 3, 2}, true}, PressCase{{1}, false},
                                           PressCase{{1, 3, 3}, true}));

TEST_F(ButtonsTest, APressWhileMovingIsIgnoredAndOneAfterSettlingRaisesTheStone) {
  LoadAndEnter();
  // Stone 2 is not part of the code, so pressing it cannot solve the puzzle and thereby stop the
  // later presses from counting.
  p->StoneButtonPressed(2);
  Tick(5);
  p->StoneButtonPressed(2);
  EXPECT_TRUE(p->buttons[1].IsPressed()) << "the second press came while the stone moved";
  EXPECT_EQ(HeardCount("stone_click"), 1);
  EXPECT_EQ(pressRequests, 2) << "the callback hears every request while active";
  Tick(SETTLE_FRAMES);
  EXPECT_FALSE(p->buttons[1].isAnimating);
  EXPECT_NEAR(StonePosition(2).z, -0.05f, 0.001f);
  p->StoneButtonPressed(2);
  EXPECT_FALSE(p->buttons[1].IsPressed());
  Tick(SETTLE_FRAMES);
  EXPECT_NEAR(StonePosition(2).z, 0.0f, 0.001f);
  EXPECT_EQ(HeardCount("stone_click"), 2);
}

TEST_F(ButtonsTest, PressesWhileNotActiveDoNothingNotEvenTheCallback) {
  LoadButtons();
  Tick();
  p->StoneButtonPressed(1);
  WalkTo(IN_RANGE);
  Tick(3);
  ASSERT_TRUE(p->isPanning);
  // The camera is still panning in, so the player is in range but the puzzle is not yet active; a
  // press is dropped before it reaches the callback.
  p->StoneButtonPressed(3);
  EXPECT_EQ(pressRequests, 0);
  EXPECT_FALSE(p->buttons[0].IsPressed() || p->buttons[2].IsPressed());
  EXPECT_EQ(HeardCount("stone_click"), 0);
}

TEST_F(ButtonsTest, TheStoneControlIsBoundToItsId) {
  LoadAndEnter();
  TapAt(ScreenOf("Puzzle/Canvas/Stone2"));
  EXPECT_TRUE(p->buttons[1].IsPressed());
  EXPECT_FALSE(p->buttons[0].IsPressed() || p->buttons[2].IsPressed());
  EXPECT_EQ(pressRequests, 1);
}

TEST_F(ButtonsTest, StonesEaseByAFifthPerFrameInPositionAndColour) {
  LoadAndEnter();
  const Color glow0 = StoneColor(1, "_Emission");
  p->StoneButtonPressed(1);
  Tick();
  EXPECT_NEAR(StonePosition(1).z, -0.05f * 0.2f, 1e-6f);
  EXPECT_EQ(StoneColor(1, "_Color"), Color::Lerp(Color{0.5f, 0.5f, 0.5f, 1}, p->pressedColor, 0.2f));
  EXPECT_EQ(StoneColor(1, "_Emission"), Color::Lerp(glow0, p->pressedEmmisiveColor, 0.2f));
  // Stones at rest keep the shared material. A stone needs its own once it is coloured, or its
  // tint would show on the others as well.
  EXPECT_FALSE(p->buttons[1].myRenderer->HasOwnMaterial(0)) << "only the moving stone got its own material";
  EXPECT_TRUE(p->buttons[0].myRenderer->HasOwnMaterial(0));
}

// The flash starts when the last stone settles, never at the press; the
// completion actions follow 1 s later, once.
TEST_F(ButtonsTest, CompletionIsJudgedWhenTheLastStoneSettles) {
  LoadAndEnter();
  PressAndSettle(1);
  p->StoneButtonPressed(3);
  // One frame short of settling: after 17 frames 0.05 * 0.8^17 = 0.0011 is left, above the 0.001
  // limit, and the 18th brings it down to 0.0009.
  Tick(SETTLE_FRAMES - 1);
  EXPECT_FALSE(p->IsCompleted());
  EXPECT_FALSE(p->completionEffect->enabled());
  EXPECT_TRUE(p->exitButton->interactable);
  Tick();
  EXPECT_TRUE(p->IsCompleted());
  EXPECT_TRUE(p->completionEffect->enabled());
  const Color flash = p->completionEffect->color;
  // The flash's alpha is replaced by 1, so only red, green and blue are compared.
  EXPECT_EQ((Color{flash.r, flash.g, flash.b, 1}), PuzzleBase::SUCCESS_COLOR);
  EXPECT_FALSE(p->exitButton->interactable);
  EXPECT_FALSE(Gui()->IsSolvingPuzzle());
  EXPECT_EQ(HeardCount("puzzle_success"), 1);
  // At 60 frames a second the delay of 1 s ends near frame 60: 58 frames are still too early, 61
  // are enough.
  Tick(58);
  EXPECT_EQ(completions, 0);
  Tick(3);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(p->isPanning) << "OnExitClicked pans back";
  WaitIdle(*p);
  EXPECT_TRUE(PlayerController::Instance()->M_Camera()->enabled());
  p->StoneButtonPressed(2);
  Seconds(2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(p->buttons[1].IsPressed());
}

TEST_F(ButtonsTest, TwoStonesSettlingInOneFrameCompleteOnce) {
  LoadAndEnter();
  p->StoneButtonPressed(1);
  p->StoneButtonPressed(3);
  Tick(SETTLE_FRAMES);
  EXPECT_TRUE(p->IsCompleted());
  Seconds(3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(HeardCount("puzzle_success"), 1);
  // Both stones finish in the same frame, so the second settles on a puzzle that is already
  // solved; the absent log line shows that no second completion was even tried.
  EXPECT_EQ(LinesContaining("on a solved puzzle is ignored"), 0);
}

// Restore: before or after the start step, the code's stones show pressed and
// coloured at once; nothing is heard and no callback runs.
class ButtonsRestore : public ButtonsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ButtonsRestore, ShowsTheCodePressedSilently) {
  const bool afterStart = GetParam();
  LoadButtons();
  // Either order runs exactly one tick up to the first checks. A restore after the start has to
  // show at once, hence the check with no tick in between; after a restore before it, the stones
  // are looked at only once the start step has run.
  if (afterStart) Tick();
  p->SetCompleted();
  if (!afterStart) Tick();
  if (afterStart) {
    ExpectShownPressed(1);
    ExpectShownPressed(3);
  }
  Tick(30);
  ExpectShownPressed(1);
  ExpectShownPressed(3);
  EXPECT_EQ(StonePosition(2), (Vector3{0, 0, 0}));
  EXPECT_TRUE(p->IsCompleted());
  EXPECT_EQ(PuzzleClipsHeard(), 0) << "a restore plays nothing";
  EXPECT_FALSE(p->completionEffect->enabled());
  EXPECT_EQ(completions, 0);
  WalkTo(IN_RANGE);
  Tick(40);
  EXPECT_FALSE(p->isActive || p->isPanning) << "a solved puzzle is not walked into";
  EXPECT_EQ(completions, 0);
}
INSTANTIATE_TEST_SUITE_P(Orders, ButtonsRestore, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterStart" : "BeforeStart"; });

// --- bad level data ------------------------------------------------------------------

struct BadButtonsCase {
  const char* name;
  void (*spoil)(PuzzleButtons&);
  const char* line;
  std::vector<int> presses;  // pressed and settled in turn
  bool completed;
};
class BadButtons : public ButtonsTest, public ::testing::WithParamInterface<BadButtonsCase> {};

TEST_P(BadButtons, OneLineAtStartAndTheGameGoesOn) {
  const BadButtonsCase& c = GetParam();
  LoadButtons();
  // Spoils the data between loading and the first tick, since the start step is what checks it and
  // logs.
  c.spoil(*p);
  Tick();
  EXPECT_EQ(LinesContaining(c.line), 1) << c.line;
  // The count above finds the expected text, this one any line with the puzzle's prefix; both at 1
  // mean that the puzzle logged nothing else under that prefix.
  EXPECT_EQ(LinesContaining("PuzzleButtons on 'Puzzle'"), 1) << "one line, naming the puzzle";
  EnterPuzzle(*p);
  for (int id : c.presses) PressAndSettle(id);
  EXPECT_EQ(p->IsCompleted(), c.completed);
  Seconds(3);
  EXPECT_EQ(completions, c.completed ? 1 : 0);
}
// The short code {true} acts like true, false, false: stone 1 alone solves the puzzle, while stone
// 3, which has no entry, prevents that when it is pressed first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadButtons,
    ::testing::Values(
        BadButtonsCase{"ShortCode", [](PuzzleButtons& b) { b.code = {true}; }, "code has 1 entries for 3 buttons", {1}, true},
        BadButtonsCase{"ShortCodeStonePressedPastIt", [](PuzzleButtons& b) { b.code = {true}; },
                       "code has 1 entries for 3 buttons", {3, 1}, false},
        BadButtonsCase{"NoTransform", [](PuzzleButtons& b) { b.buttons[1].myTransform = nullptr; },
                       "buttons[1].myTransform is not set", {1, 3}, true},
        BadButtonsCase{"NoTransformPressedSettlesAtOnce",
                       [](PuzzleButtons& b) {
                         b.buttons[1].myTransform = nullptr;
                         b.code = {false, true, false};
                       },
                       "buttons[1].myTransform is not set", {2}, true},
        BadButtonsCase{"NoRenderer",
                       [](PuzzleButtons& b) {
                         // Points the stone at a new object without a renderer under the same
                         // parent, so the transform is set but no renderer can be found there.
                         Transform* mount = b.buttons[2].myTransform->transform().parent();
                         b.buttons[2].myTransform = &World::Current().CreateObject("Bare", mount);
                       },
                       "buttons[2].myRenderer", {1, 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonsTest, AStoneWithoutTransformSettlesInTheNextFrame) {
  LoadButtons();
  p->buttons[1].myTransform = nullptr;
  p->code = {false, true, false};
  Tick();
  EnterPuzzle(*p);
  p->StoneButtonPressed(2);
  // One frame is enough where a stone with a transform needs 18, as there is nothing to ease.
  Tick();
  EXPECT_TRUE(p->IsCompleted());
}

TEST_F(ButtonsTest, AnIdNoStoneHasIsLoggedAndChangesNothing) {
  LoadAndEnter();
  p->StoneButtonPressed(7);
  Tick(SETTLE_FRAMES + 2);
  EXPECT_EQ(LinesContaining("StoneButtonPressed(7) names no stone"), 1);
  for (const StoneButton& s : p->buttons) EXPECT_FALSE(s.IsPressed());
}

}  // namespace
}  // namespace tv
