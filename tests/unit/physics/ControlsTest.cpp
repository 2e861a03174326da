// The on-screen controls through injected touches and the real UI event
// routing (fixture controls.scene.json, screen 1280x720 at one pixel per
// unit): the joystick area is 50..250 x 50..250 (centre 150, 150; range 50
// px), the look pad covers the screen behind it, the pause button covers
// 1200..1280 x 640..720 on top of the pad.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PhysicsComponentTestUtil.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/ui/RectMirror.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace tv::test {
namespace {

const std::string CONTROLS = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/physics/controls.scene.json";
constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto E = TouchPhase::Ended;

// Loads the fixture scene with a real UI system, so touches pass through the same hit testing and
// drag routing as on a device. Coordinates in the tests are screen pixels with y pointing up.
class Controls : public PhysicsComponentTest {
 protected:
  void SetUp() override {
    // Set before the UI system and the scene are created, since all pixel positions in these tests
    // rely on a screen of 1280x720.
    Input::SetScreenSize(1280, 720);
    ui = std::make_unique<UISystem>(world);
    const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(CONTROLS, "controls", -1);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    stick = world.FindFirst<MoveJoystick>();
    pad = world.FindFirst<LookPad>();
    player = world.FindFirst<FirstPersonController>();
    ASSERT_TRUE(stick && pad && player);
    Tick();
  }
  // The UI system was built on the world, so it is ended here while the world still exists.
  void TearDown() override { ui.reset(); }
  // One touch change, then one frame.
  void Touch(std::int64_t finger, TouchPhase phase, float x, float y) {
    Input::InjectTouch(finger, phase, {x, y});
    Tick();
  }
  // The axes hold the look of the current frame only, so this has to be read right after the Touch
  // or Tick in question.
  Vector2 Look() const { return {Input::GetAxis("Look X"), Input::GetAxis("Look Y")}; }
  float Yaw() const { return player->transform().localEulerAngles().y; }

  std::unique_ptr<UISystem> ui;
  MoveJoystick* stick = nullptr;
  LookPad* pad = nullptr;
  FirstPersonController* player = nullptr;
};

struct StickCase {
  const char* name;
  Vector2 to;  // finger pressed at the centre, then moved here
  Vector2 output;
};

class StickDeflection : public Controls, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDeflection, OutputAndAxes) {
  // A press exactly at the centre is no deflection yet, so the output stays zero until the finger
  // moves.
  Touch(0, B, 150, 150);
  EXPECT_EQ(stick->output(), Vector2::Zero());
  Touch(0, M, GetParam().to.x, GetParam().to.y);
  EXPECT_NEAR(stick->output().x, GetParam().output.x, 1e-4f);
  EXPECT_NEAR(stick->output().y, GetParam().output.y, 1e-4f);
  // The named axes must carry the same values as the stick, since movement code may read either.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), GetParam().output.x, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), GetParam().output.y, 1e-4f);
  // Lifting the finger has to clear both the stick and the axis, wherever the finger was at that
  // moment.
  Touch(0, E, GetParam().to.x, GetParam().to.y);
  EXPECT_EQ(stick->output(), Vector2::Zero());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

// The output is the offset from (150, 150) divided by the range of 50, cut to length one. (175,
// 150) gives 0.5. (250, 250) gives (2, 2), which is cut to 0.7071 each. (20, 20) lies outside the
// area but still counts, since the press began inside it.
INSTANTIATE_TEST_SUITE_P(Cases, StickDeflection,
                         ::testing::Values(StickCase{"HalfRight", {175, 150}, {0.5f, 0}},
                                           StickCase{"FullForward", {150, 200}, {0, 1}},
                                           StickCase{"BeyondTheRangeIsClamped", {300, 150}, {1, 0}},
                                           StickCase{"DiagonalIsClampedToLengthOne",
                                                     {250, 250},
                                                     {0.70710678f, 0.70710678f}},
                                           StickCase{"BackLeftOutsideTheArea", {20, 20}, {-0.70710678f, -0.70710678f}}),
                         [](const ::testing::TestParamInfo<StickCase>& info) { return info.param.name; });

TEST_F(Controls, StickMovesTheKnobAndWalksThePlayer) {
  Touch(0, B, 150, 150);
  Touch(0, M, 150, 175);
  // FindObject may return null, and the cast may fail for an object without a RectTransform; both
  // end up as null and are caught by the assertion.
  auto* knob = dynamic_cast<RectTransform*>(world.FindObject("Knob") ? &world.FindObject("Knob")->transform() : nullptr);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->anchoredPosition(), (Vector2{0, 25}));
  Vector3 before = player->transform().position();
  Tick(30);
  // The knob is 25 of 50 pixels out, so the player walks at half speed. The start is read after
  // the frame of the move, so exactly 30 frames count.
  EXPECT_NEAR(player->transform().position().z - before.z, 0.5f * player->walkSpeed * 30 * DT, 0.02f);
}

TEST_F(Controls, ReleaseFromCodeEndsTheDragUntilTheFingerLifts) {
  Touch(0, B, 150, 150);
  Touch(0, M, 200, 150);
  ASSERT_TRUE(stick->isHeld());
  // Released by code while the finger is still on the screen, so the moves that follow come from a
  // finger the stick has already given up.
  stick->Release();
  EXPECT_EQ(stick->output(), Vector2::Zero());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Touch(0, M, 180, 170);
  EXPECT_EQ(stick->output(), Vector2::Zero()) << "the released finger no longer drives it";
  Touch(0, E, 180, 170);
  // A different finger with a press of its own; only a new press may take the stick again.
  Touch(1, B, 150, 150);
  Touch(1, M, 150, 125);
  EXPECT_NEAR(stick->output().y, -0.5f, 1e-4f) << "a new press takes it again";
}

// A left-handed layout mirrors the stick to the bottom right while a finger
// drags the look pad and another holds the stick: neither drag ends.
TEST_F(Controls, MirroringTheStickMidDragEndsNoDrag) {
  Touch(0, B, 150, 150);
  Touch(0, M, 175, 150);
  // The second finger lands on the pad, so two drags are under way when the layout changes.
  Touch(1, B, 640, 360);
  Touch(1, M, 650, 360);
  auto& rect = dynamic_cast<RectTransform&>(stick->transform());
  MirrorHorizontally(rect);
  Tick();
  EXPECT_TRUE(stick->isHeld());
  EXPECT_TRUE(pad->isHeld());
  // From 650 to 670 is 20 pixels. lastDelta is in pixels, before the factor that turns it into a
  // look value.
  Touch(1, M, 670, 360);
  EXPECT_NEAR(pad->lastDelta().x, 20.0f, 1e-4f) << "the look drag goes on";
  Touch(0, M, 200, 150);
  EXPECT_TRUE(stick->isHeld()) << "the stick keeps its finger";
  Touch(0, E, 200, 150);
  Touch(1, E, 670, 360);
  // The mirrored centre lies as far from the right edge as the old one did from the left: 1280 -
  // 150 = 1130. Both old fingers are lifted first, so this is a fresh press.
  Touch(2, B, 1280 - 150, 150);
  Touch(2, M, 1280 - 150, 175);
  EXPECT_NEAR(stick->output().y, 0.5f, 1e-4f) << "the mirrored stick takes presses at the bottom right";
  MirrorHorizontally(rect);
  EXPECT_EQ(rect.anchoredPosition(), (Vector2{150, 150})) << "twice gives it back";
  EXPECT_EQ(rect.anchorMin(), Vector2::Zero());
  EXPECT_EQ(rect.anchorMax(), Vector2::Zero());
}

TEST_F(Controls, HidingTheStickMidDragEndsIt) {
  Touch(0, B, 150, 150);
  Touch(0, M, 200, 150);
  stick->gameObject().SetActive(false);
  // No frame runs in between: hiding the stick must clear the axis at once, or the player would
  // walk on.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(stick->isHeld());
  stick->gameObject().SetActive(true);
  // The finger never lifted, but showing the stick again does not give the old drag back.
  Touch(0, M, 150, 200);
  EXPECT_EQ(stick->output(), Vector2::Zero());
}

TEST_F(Controls, SecondFingerOnTheStickIsIgnored) {
  Touch(0, B, 150, 150);
  Touch(0, M, 175, 150);
  // Lands on the exact centre and then pulls down. If it took over, the output would turn to (0,
  // -1) instead of staying at (0.5, 0).
  Touch(1, B, 150, 150);
  Touch(1, M, 150, 100);
  EXPECT_NEAR(stick->output().x, 0.5f, 1e-4f);
  EXPECT_NEAR(stick->output().y, 0.0f, 1e-4f);
}

TEST_F(Controls, LookPadDragGivesOneFrameOfLookAndTurnsThePlayerInThatFrame) {
  Touch(0, B, 640, 400);
  Touch(0, M, 670, 400);  // 30 px: past the drag threshold, one drag of 30
  // 30 pixels * 0.1 = 3. The player has to turn in this same frame, not one later.
  EXPECT_NEAR(Look().x, 3.0f, 1e-4f);
  EXPECT_NEAR(Yaw(), 3.0f * player->xSensitivity, 1e-3f);
  Tick();
  EXPECT_EQ(Look(), Vector2::Zero()) << "no movement, no look";
  // With the pad's sensitivity at 2, a move of 10 pixels right and 10 down gives 10 * 0.1 * 2 = 2
  // and -2.
  pad->sensitivity = 2;
  Touch(0, M, 680, 390);
  EXPECT_NEAR(Look().x, 2.0f, 1e-4f);
  EXPECT_NEAR(Look().y, -2.0f, 1e-4f);
}

TEST_F(Controls, SecondFingerLandingOrFirstLiftingNeverJumpsTheView) {
  Touch(0, B, 640, 400);
  Touch(0, M, 660, 400);
  float yaw = Yaw();
  Touch(1, B, 900, 300);  // lands far away
  EXPECT_EQ(Look(), Vector2::Zero());
  Touch(1, M, 1000, 300);
  EXPECT_EQ(Look(), Vector2::Zero()) << "only the first finger drives the pad";
  EXPECT_NEAR(Yaw(), yaw, 1e-4f);
  Touch(0, M, 665, 400);
  // Only the first finger's own 5 pixels count, giving 0.5. A pad that mixed up the fingers would
  // measure from the second one, hundreds of pixels away.
  EXPECT_NEAR(Look().x, 0.5f, 1e-4f);
  Touch(0, E, 665, 400);
  // After the first finger lifts, the second is still down but did not start the drag, so its
  // moves stay without effect.
  Touch(1, M, 1100, 300);
  EXPECT_EQ(Look(), Vector2::Zero()) << "the second finger does not take over mid-drag";
}

TEST_F(Controls, DragStartingOnAnotherElementDoesNotLook) {
  // The press lands on the pause button. The move then ends over the pad, but a drag belongs to
  // the element it began on.
  Touch(0, B, 1240, 680);
  Touch(0, M, 1100, 600);
  EXPECT_EQ(Look(), Vector2::Zero());
  EXPECT_FALSE(pad->isHeld());
}

TEST_F(Controls, LookAndMoveFingersTogether) {
  Touch(0, B, 150, 150);
  Touch(1, B, 640, 400);
  // Both moves are injected before a single frame, which Touch cannot do as it ticks after each
  // change. Stick and pad must handle their fingers in the same frame.
  Input::InjectTouch(0, M, {150, 200});
  Input::InjectTouch(1, M, {700, 400});
  Tick();
  EXPECT_NEAR(stick->output().y, 1.0f, 1e-4f);
  EXPECT_NEAR(Look().x, 6.0f, 1e-4f);
}

TEST_F(Controls, DisablingThePadDropsItsFingerAndZeroesTheAxes) {
  Touch(0, B, 640, 400);
  Touch(0, M, 700, 400);
  pad->SetEnabled(false);
  // Checked without a frame in between, so disabling itself has to zero the axes. The finger that
  // is still down must not bring the look back.
  EXPECT_EQ(Look(), Vector2::Zero());
  Touch(0, M, 760, 400);
  EXPECT_EQ(Look(), Vector2::Zero());
}

TEST_F(Controls, InjectedDeltaIsPublishedNextFrame) {
  pad->InjectDelta({-50, 0});
  Tick();
  EXPECT_NEAR(Look().x, -5.0f, 1e-4f);
  // -50 pixels * 0.1 = -5. DeltaAngle compares the angles by their shortest difference, so a left
  // turn passes whether the yaw reads as a negative angle or as one just under 360.
  EXPECT_NEAR(DeltaAngle(0, Yaw()), -5.0f * player->xSensitivity, 1e-3f);
}

// Button 1 is the left one and 3 the right one, as the case names show.
struct MouseCase {
  const char* name;
  int button;
  Vector2 press;
  float yaw;  // after a 20 px move to the right
};

class MouseLook : public Controls, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseLook, DragLooksFromTheFrameAfterThePress) {
  // Only the left button cases go through the touch path; the right button looks directly, even
  // over the pause button.
  Input::mouseAsTouch = GetParam().button == 1;
  // Puts the pointer far from the press point, so the press itself comes with a big jump that must
  // not turn the view.
  Input::InjectMouseMove({10, 10});
  Tick();
  Input::InjectMouseButton(GetParam().button, true, GetParam().press);
  Tick();
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "the jump to the press point is not a look";
  Input::InjectMouseMove(GetParam().press + Vector2{20, 0});
  Tick();
  EXPECT_NEAR(Yaw(), GetParam().yaw, 1e-3f);
  // The release is injected and processed as well, so the button does not stay down at the end of
  // the case.
  Input::InjectMouseButton(GetParam().button, false, GetParam().press + Vector2{20, 0});
  Tick();
}

// 20 px x 0.1 x sensitivity 2 = 4 degrees, whichever way it is routed; the
// left button over the pause button looks nowhere.
INSTANTIATE_TEST_SUITE_P(Cases, MouseLook,
                         ::testing::Values(MouseCase{"RightButtonAnywhere", 3, {1240, 680}, 4.0f},
                                           MouseCase{"LeftButtonOnThePadAsATouch", 1, {640, 400}, 4.0f},
                                           MouseCase{"LeftButtonOverAnotherElement", 1, {1240, 680}, 0.0f}),
                         [](const ::testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

TEST_F(PhysicsComponentTest, LeftMouseOnEmptySpaceLooksWithoutAnyPad) {
  // Unlike the Controls tests, nothing here can take the press, so the mouse itself has to drive
  // the look.
  Input::Install(world);  // no UI system here, so no event system either
  FirstPersonController& p = MakePlayer({0, 0, 0});
  Input::mouseAsTouch = false;
  Input::InjectMouseButton(1, true, {300, 300});
  // The press gets a frame of its own, because looking starts only in the frame after it. The 30
  // pixels that follow are then the whole movement.
  Tick();
  Input::InjectMouseMove({330, 300});
  Tick();
  EXPECT_NEAR(p.transform().localEulerAngles().y, 30 * 0.1f * p.xSensitivity, 1e-3f);
}

TEST_F(Controls, KeysWalkOnDesktop) {
  Input::InjectKey("W", true);
  Tick(30);
  // Compares the position itself rather than a difference, so it relies on the fixture's player
  // starting at z = 0.
  EXPECT_NEAR(player->transform().position().z, player->walkSpeed * 30 * DT, 0.02f);
  Input::InjectKey("W", false);
}

}  // namespace
}  // namespace tv::test
