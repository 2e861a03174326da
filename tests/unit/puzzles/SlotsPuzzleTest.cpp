/*
 * Checks a code lock made of number wheels, from the arithmetic of a single wheel up to whole
 * drags sent through the event system. Touches are injected one per frame; a drag that begins on a
 * wheel turns it, its end snaps the wheel to a position, and a reading equal to the code completes
 * the puzzle. Wheels have ten positions of 36 degrees, and one pixel of drag turns 0.45 degrees.
 * Later tests cover restoring a solved puzzle and level data with pieces taken out. Level data and
 * the code are changed between loading and the first Tick, since the puzzle's start step runs in
 * that Tick.
 */
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "StonesTestUtil.h"
#include "platform/math/Random.h"

namespace tv {
namespace {

using stonestest::StonesTest;
using frametest::IN_RANGE;

class SlotsTest : public StonesTest {
 protected:
  // Runs no frame, so a test can still alter the scene data before the start step sees it. The
  // ASSERT leaves only this helper, not the test that called it.
  void LoadSlots() {
    LoadLevel("slots_level.scene.json");
    p = Puzzle<PuzzleSlots>();
    ASSERT_NE(p, nullptr);
    p->afterCompletionAction += [this] { ++completions; };
  }
  void LoadAndEnter(const std::string& code) {
    LoadSlots();
    p->code = code;
    Tick();
    EnterPuzzle(*p);
  }
  // Wheels count from 1 here and in ShownAngle, while p->slots and draggingSlot count from 0.
  Vector2 WheelTouch(int wheel) { return ScreenOf("Puzzle/Canvas/Touch" + std::to_string(wheel)); }

  // One touch event, then a frame.
  void Finger(std::int64_t finger, TouchPhase phase, Vector2 at) {
    Input::InjectTouch(finger, phase, at);
    Tick();
  }
  // A whole drag of one finger: down, `dy` pixels up in `steps` moves, up.
  void Drag(Vector2 from, float dy, int steps = 4, std::int64_t finger = 0) {
    Finger(finger, TouchPhase::Began, from);
    // Positions are measured from the start point, not from the last move: 80 pixels in 4 steps go
    // to 20, 40, 60 and 80. The lift happens at the last of these, so it adds no further turn.
    for (int i = 1; i <= steps; ++i) Finger(finger, TouchPhase::Moved, from + Vector2{0, dy * float(i) / float(steps)});
    Finger(finger, TouchPhase::Ended, from + Vector2{0, dy});
  }
  // The angle about x the wheel shows, in [0, 360): a turn of -a about x
  // takes forward to (0, sin a, cos a).
  float ShownAngle(int wheel) const {
    const Vector3 f = p->slots[size_t(wheel - 1)].myTransform->transform().localRotation() * Vector3{0, 0, 1};
    float a = std::atan2(f.y, f.z) * 57.29578f;
    // atan2 gives -180 to 180, so a wheel at 324 comes out as -36 and is lifted back.
    if (a < 0) a += 360.0f;
    // A wheel resting at 0 may come out a hair below 360. Folding 359.97 to -0.03 lets it pass a
    // comparison with 0.
    return a >= 359.95f ? a - 360.0f : a;
  }
  // A point off the wheels: the face above them.
  Vector2 OffTheWheels() {
    Vector2 screen;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(Object("Puzzle/Canvas/Face")->transform(), Vector2{0, 50}, screen));
    return screen;
  }
  std::string Digits() const { return p->Reading(); }

  PuzzleSlots* p = nullptr;
  int completions = 0;
};

// fmod keeps the sign of its input, so -2250 gives -90 and then 270.
float Wrapped(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// --- the wheel ------------------------------------------------------------------------

struct TurnCase {
  const char* name;
  float start;
  std::vector<float> deltas;  // pixels
  float angle;
  int number;
  const char* digit;
  int clicks;
};
class WheelTurns : public SlotsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(WheelTurns, AngleNumberDigitAndClicks) {
  const TurnCase& c = GetParam();
  LoadSlots();
  Tick();
  // A free-standing wheel, not one of p->slots, so only Rotate moves it.
  SlotNumber wheel;
  wheel.currentRotation = c.start;
  // Primed with the start position, so that a click means the wheel has left it.
  wheel.lastNumber = wheel.GetNumber();
  for (float d : c.deltas) wheel.Rotate(d);
  EXPECT_NEAR(wheel.currentRotation, c.angle, 1e-3f);
  EXPECT_GE(wheel.currentRotation, 0.0f);
  EXPECT_LT(wheel.currentRotation, 360.0f);
  EXPECT_EQ(wheel.GetNumber(), c.number);
  EXPECT_EQ(wheel.GetCode(), c.digit);
  EXPECT_EQ(HeardCount("stone_click"), c.clicks);
}
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
// 80 pixels are 36 degrees, one position. 5000 pixels are 2250 degrees, which wrap to 90: many
// positions are passed, yet one Rotate call clicks once. Three calls of 80 click three times. The
// digit is the position plus one, so position 9 reads "10". Deltas that are not finite leave the
// angle alone and stay silent.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelTurns,
    ::testing::Values(TurnCase{"Up80", 0, {80}, 36, 1, "2", 1}, TurnCase{"HalfThenHalf", 0, {40, 40}, 36, 1, "2", 1},
                      TurnCase{"Down80ReadsTen", 0, {-80}, 324, 9, "10", 1},
                      TurnCase{"WrapAbove360", 350, {30}, 3.5f, 0, "1", 1},
                      TurnCase{"FlickUp", 0, {5000}, Wrapped(2250), 2, "3", 1},
                      TurnCase{"FlickDown", 0, {-5000}, Wrapped(-2250), 8, "9", 1},
                      TurnCase{"NotFinite", 36, {NaN, Inf, -Inf}, 36, 1, "2", 0},
                      TurnCase{"OnePerPosition", 0, {80, 80, 80}, 108, 3, "4", 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct SnapCase {
  float angle;
  float snapped;
  int digit;
};
class WheelSnaps : public ::testing::TestWithParam<SnapCase> {};

TEST_P(WheelSnaps, ReleaseSnapsToTheNearestPosition) {
  SlotNumber wheel;
  wheel.currentRotation = GetParam().angle;
  wheel.StartDrag();
  wheel.EndDrag();
  EXPECT_EQ(wheel.currentRotation, GetParam().snapped);
  EXPECT_EQ(wheel.GetNumber() + 1, GetParam().digit);
  EXPECT_FALSE(wheel.isDragging);
  EXPECT_TRUE(wheel.isSnapping);
}
// 18 and 54 lie exactly between two positions, and such ties go to the even one: 18 is half a
// position and drops to 0, 54 is one and a half and rises to 72. 350 rounds up past the last
// position and has to come back as 0, not 360.
INSTANTIATE_TEST_SUITE_P(Table, WheelSnaps,
                         ::testing::Values(SnapCase{20, 36, 2}, SnapCase{15, 0, 1}, SnapCase{18, 0, 1}, SnapCase{54, 72, 3},
                                           SnapCase{350, 0, 1}, SnapCase{324, 324, 10}));

// Digit d stands at (d - 1) * 36 degrees, so 4 is at 108. The decimal is the part of a position
// left over: 45 / 36 = 1.25 gives 0.25.
TEST(WheelDigits, SetNumberTurnsAtOnceAndTheDecimalIsTheFraction) {
  SlotNumber wheel;
  wheel.SetNumber(4);
  EXPECT_EQ(wheel.currentRotation, 108.0f);
  EXPECT_EQ(wheel.GetCode(), "4");
  wheel.SetNumber(10);
  EXPECT_EQ(wheel.GetCode(), "10");
  wheel.currentRotation = 45;
  EXPECT_NEAR(wheel.GetDecimal(), 0.25f, 1e-6f);
}

// A flick far past a whole turn: the reading is the face the wheel shows once it settles.
TEST_F(SlotsTest, AFlickReadsTheFaceShown) {
  LoadAndEnter("2475");
  // The flicks build on each other, each starting where the last one snapped. The first turns 0 to
  // 90, which snaps to 72, so the wheel has to show position 2.
  for (float flick : {5000.0f, -5000.0f, 12345.0f}) {
    SlotNumber& wheel = p->slots[0];
    wheel.StartDrag();
    wheel.Rotate(flick);
    wheel.EndDrag();
    Tick(40);
    EXPECT_NEAR(ShownAngle(1), Wrapped(float(wheel.GetNumber()) * 36.0f), 0.05f) << flick;
  }
}

TEST_F(SlotsTest, StartGivesTheCanvasThePuzzleCameraAndTheFieldsTheirStartValues) {
  LoadSlots();
  PuzzleSlots fresh;
  EXPECT_EQ(fresh.code, "");
  EXPECT_EQ(fresh.draggingSlot, -1);
  EXPECT_EQ(p->myCanvas->eventCamera.Get(), nullptr) << "the scene data sets no event camera";
  Tick();
  EXPECT_EQ(p->myCanvas->eventCamera.Get(), &PuzzleCamera()->gameObject());
  EXPECT_EQ(LinesContaining("PuzzleSlots"), 0) << "good data logs nothing";
}

// Position ten reads as two characters, so four such wheels give eight, which cannot equal a
// four-digit code.
TEST_F(SlotsTest, PositionTenNeverMatches) {
  LoadAndEnter("2475");
  for (SlotNumber& w : p->slots) w.SetNumber(10);
  EXPECT_EQ(Digits(), "10101010");
  p->CheckCompleted();
  EXPECT_FALSE(p->IsCompleted());
}

// --- the code -------------------------------------------------------------------------

TEST_F(SlotsTest, InitCodeDrawsAgainOnTheUntouchedReading) {
  LoadSlots();
  Tick();
  // The first four draws spell 1111, which the wheels show before anyone touches them. That code
  // would already be solved, so it is thrown away and four more are drawn, eight in all.
  std::vector<int> script{1, 1, 1, 1, 2, 4, 7, 5};
  size_t next = 0;
  std::vector<std::pair<int, int>> ranges;
  p->InitCodeFrom([&](int min, int max) {
    ranges.emplace_back(min, max);
    return script[next++];
  });
  EXPECT_EQ(p->code, "2475");
  EXPECT_EQ(next, 8u);
  // The upper bound is exclusive: a range of 1 to 9 draws the digits 1 to 8.
  for (const auto& r : ranges) EXPECT_EQ(r, (std::pair<int, int>{1, 9}));

  PuzzleSlotsHint* hint = Find<PuzzleSlotsHint>("Hint");
  ASSERT_EQ(hint->shown().size(), 4u);
  const char* figures[] = {"Digit2", "Digit4", "Digit7", "Digit5"};
  for (size_t i = 0; i < 4; ++i) {
    GameObject* clone = hint->shown()[i].Get();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->transform().parent(), &hint->parents[i]->transform());
    // Compares only the start of the name, so a suffix added to a clone does no harm.
    EXPECT_EQ(clone->name.rfind(figures[i], 0), 0u) << clone->name;
    EXPECT_EQ(clone->transform().localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(clone->transform().localRotation(), Quaternion{});
    EXPECT_EQ(clone->transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(clone->activeInHierarchy());
  }
  EXPECT_FALSE(Object("Hint/Figures")->activeSelf()) << "the templates stay hidden";
}

TEST_F(SlotsTest, ASecondInitReplacesTheFiguresShown) {
  LoadSlots();
  Tick();
  p->code = "";
  p->InitCode();
  p->code = "";
  p->InitCode();
  // The mounts are counted after a frame, when the figures of the first code have to be gone and
  // only the second set is left.
  Tick();
  PuzzleSlotsHint* hint = Find<PuzzleSlotsHint>("Hint");
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(hint->parents[i]->transform().childCount(), 1u) << "mount " << i;
}

TEST_F(SlotsTest, SeededCodesAreDigitsOneToEightNeverTheUntouchedReadingAndRepeat) {
  LoadSlots();
  Tick();
  // With no hints listed, the 10000 codes are drawn without cloning any figures.
  p->hints.clear();
  std::map<char, int> seen;
  for (std::uint64_t seed = 0; seed < 10000; ++seed) {
    Random::Global().InitState(seed);
    p->code.clear();
    p->InitCode();
    ASSERT_TRUE(PuzzleSlots::IsValidCode(p->code)) << seed << ": " << p->code;
    ASSERT_NE(p->code, "1111");
    for (char c : p->code) ++seen[c];
    if (seed == 42) {
      const std::string first = p->code;
      // Seeding again restarts the sequence, so the same four digits must come out. The next pass
      // of the loop sets its own seed, so this does not disturb it.
      Random::Global().InitState(42);
      p->code.clear();
      p->InitCode();
      EXPECT_EQ(p->code, first) << "a seed repeats its code";
    }
  }
  EXPECT_EQ(seen.size(), 8u) << "every digit 1-8 occurs";
}

// --- drags through the real event system -------------------------------------------------

TEST_F(SlotsTest, EightyPixelsUpOnTheSecondWheelReadsTwo) {
  LoadAndEnter("2475");
  Drag(WheelTouch(2), 80);
  EXPECT_EQ(Digits(), "1211");
  EXPECT_EQ(p->slots[1].currentRotation, 36.0f);
  EXPECT_EQ(p->draggingSlot, -1);
  EXPECT_EQ(HeardCount("stone_click"), 1);
  Tick(30);
  EXPECT_NEAR(ShownAngle(2), 36.0f, 0.05f);
  EXPECT_NEAR(ShownAngle(1), 0.0f, 0.05f);
}

TEST_F(SlotsTest, DragsThatStartOffTheWheelsTurnNothing) {
  LoadAndEnter("2475");
  Drag(OffTheWheels(), 80);
  EXPECT_EQ(Digits(), "1111");
  EXPECT_EQ(HeardCount("stone_click"), 0);
}

// The first finger always drags wheel 2. The rows vary where the second finger lands and which of
// the two lifts first.
struct TwoFingerCase {
  const char* name;
  int secondWheel;    // 0: the second finger lands off the wheels
  bool secondEndsFirst;
};
class TwoFingers : public SlotsTest, public ::testing::WithParamInterface<TwoFingerCase> {};

// Only the finger whose begin-drag found a wheel turns and snaps it.
TEST_P(TwoFingers, OnlyTheOwnersWheelTurnsAndSnaps) {
  const TwoFingerCase& c = GetParam();
  LoadAndEnter("2475");
  const Vector2 a = WheelTouch(2);
  const Vector2 b = c.secondWheel ? WheelTouch(c.secondWheel) : OffTheWheels();
  Finger(0, TouchPhase::Began, a);
  Finger(0, TouchPhase::Moved, a + Vector2{0, 20});
  Finger(1, TouchPhase::Began, b);
  Finger(1, TouchPhase::Moved, b + Vector2{0, 30});
  Finger(1, TouchPhase::Moved, b + Vector2{0, 90});
  EXPECT_EQ(p->draggingSlot, 1);
  // Lifting the finger that owns no wheel must neither release nor snap the one still being
  // dragged.
  if (c.secondEndsFirst) {
    Finger(1, TouchPhase::Ended, b + Vector2{0, 90});
    EXPECT_EQ(p->draggingSlot, 1);
    EXPECT_TRUE(p->slots[1].isDragging);
  }
  Finger(0, TouchPhase::Moved, a + Vector2{0, 80});
  Finger(0, TouchPhase::Ended, a + Vector2{0, 80});
  if (!c.secondEndsFirst) Finger(1, TouchPhase::Ended, b + Vector2{0, 90});
  // Had the other finger's 90 pixels been added, the wheel would stand at 76.5 degrees and snap to
  // 72 instead.
  EXPECT_EQ(p->slots[1].currentRotation, 36.0f) << "the owner's 80 pixels, none of the other's";
  EXPECT_TRUE(p->slots[1].isSnapping);
  EXPECT_FALSE(p->slots[1].isDragging);
  EXPECT_EQ(Digits(), "1211");
  for (int w : {0, 2, 3}) {
    EXPECT_EQ(p->slots[size_t(w)].currentRotation, 0.0f) << "wheel " << w + 1;
    EXPECT_FALSE(p->slots[size_t(w)].isDragging || p->slots[size_t(w)].isSnapping) << "wheel " << w + 1;
  }
  EXPECT_EQ(p->draggingSlot, -1);
  Tick(30);
  EXPECT_NEAR(ShownAngle(2), 36.0f, 0.05f);
  EXPECT_NEAR(ShownAngle(3), 0.0f, 0.05f);
}
INSTANTIATE_TEST_SUITE_P(Table, TwoFingers,
                         ::testing::Values(TwoFingerCase{"OnAnotherWheel", 3, false},
                                           TwoFingerCase{"Elsewhere", 0, false},
                                           TwoFingerCase{"SecondEndsFirst", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// 70 pixels are 31.5 degrees, short of a full position, so the exact 36 shows that the cancel
// snapped the wheel. The drag on wheel 3 then shows that the puzzle takes a new finger.
TEST_F(SlotsTest, CancelledTouchEndsTheDragAndSnaps) {
  LoadAndEnter("2475");
  const Vector2 a = WheelTouch(1);
  Finger(0, TouchPhase::Began, a);
  Finger(0, TouchPhase::Moved, a + Vector2{0, 70});
  Finger(0, TouchPhase::Canceled, a + Vector2{0, 70});
  EXPECT_EQ(p->draggingSlot, -1);
  EXPECT_EQ(p->slots[0].currentRotation, 36.0f);
  Drag(WheelTouch(3), 80);
  EXPECT_EQ(Digits(), "2121");
}

// From 1111, 80 pixels bring wheel 1 to 2, and 240 pixels, or 108 degrees, bring wheel 2 to 4.
// That matches the code, and the later drag on wheel 3 must change neither the reading nor the
// click count.
TEST_F(SlotsTest, TheMatchCompletesOnceAndLaterDragsAreRefused) {
  LoadAndEnter("2411");
  Drag(WheelTouch(1), 80);
  EXPECT_FALSE(p->IsCompleted());
  Drag(WheelTouch(2), 240);
  EXPECT_TRUE(p->IsCompleted());
  EXPECT_TRUE(p->completionEffect->enabled());
  EXPECT_FALSE(p->exitButton->interactable);
  EXPECT_FALSE(Gui()->IsSolvingPuzzle());
  const int clicks = HeardCount("stone_click");
  Drag(WheelTouch(3), 80);
  EXPECT_EQ(Digits(), "2411");
  EXPECT_EQ(HeardCount("stone_click"), clicks);
  Seconds(3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(HeardCount("puzzle_success"), 1);
  WaitIdle(*p);
  EXPECT_FALSE(p->isActive);
}

TEST_F(SlotsTest, DragsBeforeThePanEndsTurnNothing) {
  LoadSlots();
  p->code = "2475";
  Tick();
  WalkTo(IN_RANGE);
  Tick(2);
  ASSERT_TRUE(p->isPanning);
  // The event is built by hand and passed straight to OnBeginDrag, so the refusal has to come from
  // the puzzle itself and not from the event system.
  PointerEventData onWheel;
  onWheel.objectUnderPointer = p->slots[0].myTouch;
  p->OnBeginDrag(onWheel);
  EXPECT_EQ(p->draggingSlot, -1);
  EXPECT_FALSE(p->slots[0].isDragging);
}

// --- restore ----------------------------------------------------------------------------

class SlotsRestore : public SlotsTest, public ::testing::WithParamInterface<bool> {};

// Runs with the restore before and after the start step, since either order must leave the puzzle
// solved. Digit 3 stands at 72 degrees, and that angle is read before another frame runs, so the
// wheels may not ease into place as they do after a drag.
TEST_P(SlotsRestore, ShowsTheCodeAtOnceSilently) {
  const bool afterStart = GetParam();
  LoadSlots();
  if (afterStart) Tick();
  p->InitCodeFrom([](int, int) { return 3; });
  ASSERT_EQ(p->code, "3333");
  p->SetCompleted();
  EXPECT_EQ(Digits(), "3333");
  EXPECT_NEAR(ShownAngle(1), 72.0f, 0.05f) << "turned at once";
  Tick(30);
  EXPECT_TRUE(p->IsCompleted()) << "a start step after the restore keeps it";
  EXPECT_EQ(PuzzleClipsHeard(), 0) << "a restore plays nothing";
  EXPECT_FALSE(p->completionEffect->enabled());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(LinesContaining("InitCode makes it first"), 0);
}
INSTANTIATE_TEST_SUITE_P(Orders, SlotsRestore, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterStart" : "BeforeStart"; });

// With no code yet there is nothing to show, so SetCompleted has one made, hint figures included,
// and logs that once.
TEST_F(SlotsTest, RestoreBeforeAnyCodeMakesTheCodeFirst) {
  LoadSlots();
  Tick();
  p->SetCompleted();
  EXPECT_TRUE(PuzzleSlots::IsValidCode(p->code));
  EXPECT_EQ(Digits(), p->code);
  EXPECT_EQ(LinesContaining("InitCode makes it first"), 1);
  EXPECT_EQ(Find<PuzzleSlotsHint>("Hint")->shown().size(), 4u);
}

// --- bad level data -------------------------------------------------------------------------

struct BadSlotsCase {
  const char* name;
  void (*spoil)(PuzzleSlots&);
  const char* line;
};
class BadSlots : public SlotsTest, public ::testing::WithParamInterface<BadSlotsCase> {};

TEST_P(BadSlots, OneLineAtStartAndTheGameGoesOn) {
  const BadSlotsCase& c = GetParam();
  LoadSlots();
  c.spoil(*p);
  Tick();
  EXPECT_EQ(LinesContaining(c.line), 1) << c.line;
  // Counts every line about this puzzle, so one fault must not set off a second message.
  EXPECT_EQ(LinesContaining("PuzzleSlots on 'Puzzle'"), 1) << "one line, naming the puzzle";
  // Drawing only 8s asks for the very digit whose figure the short `numbers` list lacks, so the
  // hint has to cope with the gap.
  p->InitCodeFrom([](int, int) { return 8; });
  EnterPuzzle(*p);
  p->SetCompleted();
  EXPECT_TRUE(p->IsCompleted());
  Tick(10);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSlots,
    ::testing::Values(BadSlotsCase{"ThreeWheels", [](PuzzleSlots& s) { s.slots.pop_back(); }, "slots has 3 wheels, not 4"},
                      BadSlotsCase{"NoTouch", [](PuzzleSlots& s) { s.slots[3].myTouch = nullptr; },
                                   "slots[3].myTouch is not set"},
                      BadSlotsCase{"HintShortOfMounts", [](PuzzleSlots& s) { s.hints[0]->parents.pop_back(); },
                                   "parents has 3 of 4 mounts"},
                      BadSlotsCase{"HintShortOfAFigure", [](PuzzleSlots& s) { s.hints[0]->numbers.pop_back(); },
                                   "numbers has 7 of 8 digit figures"},
                      BadSlotsCase{"NoCanvas", [](PuzzleSlots& s) { s.myCanvas = nullptr; }, "myCanvas is not set"}),
    [](const auto& info) { return std::string(info.param.name); });

// The code still has four digits, 2222, while three wheels read 222, so no drag can match it. The
// restore sets the three wheels it has.
TEST_F(SlotsTest, ThreeWheelsCannotBeSolvedAndRestoreSetsThoseThereAre) {
  LoadSlots();
  p->slots.pop_back();
  Tick();
  p->InitCodeFrom([](int, int) { return 2; });
  EnterPuzzle(*p);
  for (int w = 1; w <= 3; ++w) Drag(WheelTouch(w), 80);
  EXPECT_EQ(Digits(), "222");
  EXPECT_FALSE(p->IsCompleted());
  p->SetCompleted();
  EXPECT_EQ(Digits(), "222");
}

TEST_F(SlotsTest, AWheelWithoutTouchIsNotTurned) {
  LoadSlots();
  p->slots[3].myTouch = nullptr;
  // Only wheel 4 is off, by a single position, so the drag below would solve the puzzle if the
  // wheel turned.
  p->code = "1112";
  Tick();
  EnterPuzzle(*p);
  Drag(WheelTouch(4), 80);
  EXPECT_EQ(Digits(), "1111");
  EXPECT_FALSE(p->IsCompleted());
}

TEST_F(SlotsTest, AHintDigitWithoutItsFigureIsSkipped) {
  LoadSlots();
  PuzzleSlotsHint* hint = Find<PuzzleSlotsHint>("Hint");
  // Removes the figure for digit 8 and the mount for the fourth place, so the code 8888 can show
  // nothing.
  hint->numbers.pop_back();
  hint->parents.pop_back();
  Tick();
  p->InitCodeFrom([](int, int) { return 8; });
  EXPECT_EQ(hint->shown().size(), 0u);
  p->code.clear();
  int n = 0;
  // Gives 8 on the second draw of each four and 3 otherwise, making 3833. Place 2 then lacks a
  // figure and place 4 a mount.
  p->InitCodeFrom([&n](int, int) { return (n++ % 4) == 1 ? 8 : 3; });
  EXPECT_EQ(p->code, "3833");
  ASSERT_EQ(hint->shown().size(), 2u) << "digit 2 has no figure, digit 4 no mount";
  EXPECT_EQ(hint->shown()[0]->transform().parent(), &hint->parents[0]->transform());
  // Skipped digits leave no empty entry in shown(), so its second entry sits on the third mount.
  EXPECT_EQ(hint->shown()[1]->transform().parent(), &hint->parents[2]->transform());
}

}  // namespace
}  // namespace tv
