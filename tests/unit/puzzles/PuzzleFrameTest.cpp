/*
 * Drives a fixture puzzle through a loaded menu and level to pin down the behaviour puzzles share:
 * start wiring, turning pivots, camera pans, entering and leaving, the help desk, the flash,
 * completion and incomplete level data. A typical test loads both scenes, warps the player into
 * the trigger volume and ticks frames, so entry happens through physics as in play. An entered
 * puzzle goes from panning to active, stays active through the pan out, and is idle again when
 * that ends. Results are read from the puzzle's flags, the two cameras, the clips heard and the
 * log lines. Frame counts matter: pans and flashes take their first step inside the call that
 * starts them, so the expected ticks are one fewer than the steps taken.
 */
#include <cmath>
#include <string>
#include <vector>

#include "FrameTestUtil.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/engine/SceneLoader.h"
#include "platform/math/Scalar.h"
#include "platform/physics/TouchRays.h"
#include "platform/ui/EventTrigger.h"

namespace tv {
namespace {

using frametest::DT;
using frametest::FrameTest;
using frametest::IN_RANGE;
using frametest::OUT_OF_RANGE;

// Steps a pan of 0.5 s takes at this frame time (float accumulation, as the pan adds).
int PanSteps(float dt) {
  // The count comes from the same repeated float addition and not from a division, because
  // rounding can add a step. At 1/60 s each step adds 1/30, so about 30 steps reach 1; at 1/30 s
  // each adds 1/15, so about 15.
  int steps = 0;
  for (float t = 0; t < 1.0f; t += dt / PuzzleBase::PAN_SECONDS) ++steps;
  return steps;
}

// Adds the distance between the positions to the angle between the rotations. The sum has no unit,
// but it is near zero only when both match, so one small bound checks the whole pose.
float PoseDistance(const Camera& camera, const GameObject& target) {
  return (camera.transform().position() - target.transform().position()).Magnitude() +
         Quaternion::Angle(camera.transform().rotation(), target.transform().rotation());
}

// --- start -----------------------------------------------------------------------------

TEST_F(FrameTest, StartWiresTheFrameFromItsLevelData) {
  // Checks what the start step derives from the level data (the trigger collider, the pivots, the
  // canvas camera) together with the state a puzzle has before anyone comes near it.
  LoadBoth();
  FixturePuzzle& p = *puzzle;
  EXPECT_EQ(p.interactableCollider.Get(), p.GetComponent<BoxCollider>());
  EXPECT_FALSE(p.exitButton->gameObject().activeSelf());
  EXPECT_TRUE(p.exitButton->interactable);
  // The canvas takes its pointers through the puzzle camera, so its buttons can be hit only while
  // that camera is on.
  EXPECT_EQ(p.myCanvas->eventCamera.Get(), &PuzzleCamera()->gameObject());
  EXPECT_TRUE(p.isHelpDeskAvailable);
  EXPECT_EQ(p.helpDeskPivot.Get(), Object("Puzzle/HelpDesk/Pivot"));
  EXPECT_FALSE(p.helpButtonGO->activeSelf());
  EXPECT_EQ(p.exitPivot.Get(), Object("Puzzle/Display/Exit/Pivot"));
  EXPECT_EQ(p.exitEffect.Get(), Find<MeshColorLerp>("Puzzle/Display/Exit"));
  EXPECT_NE(p.exitButton->gameObject().GetComponent<EventTrigger>(), nullptr) << "the exit relay is added at run time";
  EXPECT_FALSE(p.completionEffect->raycastTarget) << "the flash never hides the face from pointers";
  EXPECT_EQ(p.state, PuzzleState::locked);
  EXPECT_TRUE(p.isPanEnabled);
  EXPECT_TRUE(p.isAbleToExit);
  EXPECT_FALSE(p.isInteractable || p.isActive || p.isPanning || p.isCompleted || p.isShowingHelpDesk);
}

// Dropping the empty entry closes the gap: the hidden puzzle, listed after it, ends up at index 1.
// Code that uses an index into the level's own list would be off by one from there on.
TEST_F(FrameTest, ManagerListsThePuzzlesInLevelOrderWithoutTheEmptyEntry) {
  LoadBoth();
  PuzzleManager* manager = PuzzleManager::Instance();
  ASSERT_EQ(manager->puzzles.size(), 2u);
  EXPECT_EQ(manager->puzzles[0].Get(), puzzle);
  EXPECT_EQ(manager->puzzles[1].Get(), Find<FixturePuzzle>("Box/Hidden"));
  EXPECT_EQ(LinesContaining("puzzles entry 1 is empty and is skipped"), 1);
}

// --- pivots --------------------------------------------------------------------------------

struct PivotCase {
  float dt;
};
class PivotAngles : public FrameTest, public ::testing::WithParamInterface<PivotCase> {};

// The easing is per frame: the same frames give the same angles at any frame time.
TEST_P(PivotAngles, EaseToRestThenShownThenRestByFrames) {
  const float dt = GetParam().dt;
  LoadBoth();
  // With a video ready and a threshold index above zero, the help desk shows on entry without any
  // mistake, so both pivots turn together and can be held to the same angles.
  ads->SetReady(true);
  GameSettings::Instance()->saveData.currentAdsCounterIndex = 1;
  // Each frame closes 15 percent of the remaining gap, starting from 0: 27.9 after the first
  // frame, 27.9 + 0.15 * 158.1 = 51.6 after the second.
  float expected = 0.15f * 186.0f;  // LoadBoth ran one frame
  EXPECT_NEAR(puzzle->_currentExitAngle, expected, 1e-3f);
  for (int frame = 0; frame < 9; ++frame) expected += (186.0f - expected) * 0.15f;
  // Nine ticks match the nine rounds of the loop above; with the frame run by LoadBoth that makes
  // ten, at about 149.4 degrees. A second step in any frame, or a factor scaled by dt, would miss
  // this value.
  Tick(9, dt);
  EXPECT_NEAR(puzzle->_currentExitAngle, expected, 1e-3f);
  EXPECT_NEAR(puzzle->_currentHelpAngle, expected, 1e-3f);
  EXPECT_NEAR(puzzle->exitPivot->transform().localEulerAngles().z, expected, 1e-2f);
  // After 70 frames the gap left is 186 * 0.85^70, about 0.002 degrees, which is inside the
  // tolerance.
  Tick(60, dt);
  EXPECT_NEAR(puzzle->_currentExitAngle, 186.0f, 1e-2f);

  Enter(dt);
  EXPECT_EQ(puzzle->_targetExitAngle, 376.0f);
  EXPECT_EQ(puzzle->_targetAngle, 376.0f) << "the help desk shows on entry";
  // The shown angle lies 190 degrees past the rest angle, and 80 frames shrink that gap to less
  // than a thousandth of a degree.
  Tick(80, dt);
  EXPECT_NEAR(puzzle->_currentExitAngle, 376.0f, 1e-2f);
  EXPECT_NEAR(puzzle->_currentHelpAngle, 376.0f, 1e-2f);
  puzzle->OnExitClicked();
  // Leaving sets both targets back within the call itself, before the pan out has ended.
  EXPECT_EQ(puzzle->_targetExitAngle, 186.0f);
  EXPECT_EQ(puzzle->_targetAngle, 186.0f);
  Tick(80, dt);
  EXPECT_NEAR(puzzle->_currentExitAngle, 186.0f, 1e-2f);
  EXPECT_NEAR(puzzle->_currentHelpAngle, 186.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, PivotAngles, ::testing::Values(PivotCase{1.0f / 30}, PivotCase{1.0f / 60}));

// --- pan ----------------------------------------------------------------------------------------

struct PanCase {
  const char* name;
  float dt;
  bool depthOfField;
};
class PanFrames : public FrameTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanFrames, InAndOutTakeHalfASecondOfSteps) {
  const PanCase& c = GetParam();
  LoadBoth();
  DepthOfField* dof = PuzzleCamera()->gameObject().GetComponent<DepthOfField>();
  ASSERT_NE(dof, nullptr);
  // Without the depth of field reference the pan must still run for the same number of frames, and
  // must leave the component alone: off, with its aperture at 0.
  if (!c.depthOfField) PuzzleManager::Instance()->puzzleCameraDoF = nullptr;
  const int steps = PanSteps(c.dt);
  const Vector3 playerPos = PlayerCamera()->transform().position();

  WalkTo(IN_RANGE);
  Tick(1, c.dt);  // the walk-in: the first step, and the second at the end of the frame
  ASSERT_TRUE(puzzle->isPanning);
  EXPECT_TRUE(PuzzleCamera()->enabled());
  EXPECT_FALSE(PlayerCamera()->enabled());
  EXPECT_FALSE(Fpc()->enabled());
  EXPECT_TRUE(Gui()->IsSolvingPuzzle());
  // Two steps have run after one tick. At 1/60 s that is 2/60 / 0.5 = 0.067 of the pan, so the
  // aperture is 0.6 * 0.067 = 0.04.
  const float t1 = 2 * c.dt / PuzzleBase::PAN_SECONDS;
  if (c.depthOfField) {
    EXPECT_TRUE(dof->enabled());
    EXPECT_NEAR(dof->aperture, 0.6f * t1, 1e-4f);
  } else {
    EXPECT_FALSE(dof->enabled());
    EXPECT_EQ(dof->aperture, 0.0f);
  }
  (void)playerPos;
  // The walk-in tick was frame 1, so this runs up to frame steps - 1. By then all the pan's steps
  // are taken and the aperture is full, yet the puzzle becomes active only on the frame after.
  for (int frame = 2; frame < steps; ++frame) {
    Tick(1, c.dt);
    EXPECT_FALSE(puzzle->isActive) << "frame " << frame;
  }
  if (c.depthOfField) {
    EXPECT_NEAR(dof->aperture, 0.6f, 1e-4f);
  }
  Tick(1, c.dt);
  EXPECT_TRUE(puzzle->isActive) << "after " << steps << " frames";
  EXPECT_FALSE(puzzle->isPanning);
  EXPECT_LT(PoseDistance(*PuzzleCamera(), *puzzle->cameraTarget), 1e-3f);

  puzzle->OnExitClicked();
  // The pan out takes its first step inside OnExitClicked, so after the next tick two steps are
  // gone: at 1/60 s the aperture has dropped from 0.6 to 0.56.
  ASSERT_TRUE(puzzle->isPanning);
  EXPECT_TRUE(puzzle->isActive) << "active until the pan out ends";
  EXPECT_FALSE(Gui()->IsSolvingPuzzle());
  Tick(1, c.dt);
  if (c.depthOfField) {
    EXPECT_NEAR(dof->aperture, 0.6f - 0.6f * 2 * c.dt / PuzzleBase::PAN_SECONDS, 1e-4f);
  }
  // Together with the tick above this makes steps - 1 frames, the last one on which the puzzle
  // still counts as active. The next tick ends the pan and hands the view and the controls back to
  // the player.
  Tick(steps - 2, c.dt);
  EXPECT_TRUE(puzzle->isActive);
  Tick(1, c.dt);
  EXPECT_FALSE(puzzle->isActive);
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_FALSE(dof->enabled());
  EXPECT_TRUE(PlayerCamera()->enabled());
  EXPECT_TRUE(Fpc()->enabled());
  EXPECT_TRUE(puzzle->interactButton->interactable);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanFrames,
                         ::testing::Values(PanCase{"Dt60WithBlur", 1.0f / 60, true}, PanCase{"Dt30WithBlur", 1.0f / 30, true},
                                           PanCase{"Dt60NoBlur", 1.0f / 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });


// --- entering and leaving ------------------------------------------------------------------

TEST_F(FrameTest, WalkingInEntersAtOnceWithSoundAndButtons) {
  LoadBoth();
  std::vector<std::string> order;
  // Each callback notes its name, so the test checks the order and that none fires twice. The
  // clicked and exit callbacks run as their pan starts, the other two when it ends.
  puzzle->OnPuzzleClickedCallback = [&] { order.push_back("clicked"); };
  puzzle->OnCameraPanIn = [&] { order.push_back("panIn"); };
  puzzle->OnExitClickedCallback = [&] { order.push_back("exit"); };
  puzzle->OnCameraPanOut = [&] { order.push_back("panOut"); };
  WalkIn();
  EXPECT_TRUE(puzzle->isInteractable);
  EXPECT_TRUE(puzzle->isPanning);
  EXPECT_EQ(HeardCount("puzzle_enter"), 1);
  EXPECT_FALSE(puzzle->interactButton->gameObject().activeSelf());
  EXPECT_TRUE(puzzle->exitButton->gameObject().activeSelf());
  EXPECT_EQ(order, (std::vector<std::string>{"clicked"}));
  // An entered puzzle stays active, so this wait does not stop early: it runs its full 200 frames,
  // well past the end of the pan in.
  WaitIdle(*puzzle);
  EXPECT_EQ(order, (std::vector<std::string>{"clicked", "panIn"}));
  puzzle->OnExitClicked();
  EXPECT_EQ(HeardCount("puzzle_exit"), 1);
  EXPECT_TRUE(puzzle->interactButton->gameObject().activeSelf());
  EXPECT_FALSE(puzzle->exitButton->gameObject().activeSelf());
  WaitIdle(*puzzle);
  EXPECT_EQ(order, (std::vector<std::string>{"clicked", "panIn", "exit", "panOut"}));
}

// The exit clip serves as the witness: it is heard once for the one call that is accepted, and the
// refused calls before and after it add nothing.
TEST_F(FrameTest, ExitIsIgnoredWhilePanningInactiveOrUnleavable) {
  LoadBoth();
  puzzle->OnExitClicked();  // not entered
  EXPECT_EQ(HeardCount("puzzle_exit"), 0);
  WalkIn();
  puzzle->OnExitClicked();  // panning in
  EXPECT_EQ(HeardCount("puzzle_exit"), 0);
  WaitIdle(*puzzle);
  // The puzzle is active and no longer panning here, so the ability to exit is the only condition
  // that can refuse the call.
  puzzle->SetAbleToExit(false);
  puzzle->OnExitClicked();
  EXPECT_TRUE(puzzle->isActive);
  EXPECT_EQ(HeardCount("puzzle_exit"), 0);
  puzzle->SetAbleToExit(true);
  puzzle->OnExitClicked();
  Tick();
  puzzle->OnExitClicked();  // panning out
  EXPECT_EQ(HeardCount("puzzle_exit"), 1);
}

// With the pan switched off there are no frames to wait for: the puzzle is idle when OnExitClicked
// returns. Handing back the view belongs to the end of the pan out, so the puzzle camera stays on.
TEST_F(FrameTest, WithoutPanTheLeaveEndsAtOnce) {
  LoadBoth();
  Enter();
  puzzle->SetPanCameraEnabled(false);
  puzzle->OnExitClicked();
  EXPECT_FALSE(puzzle->isActive);
  EXPECT_FALSE(puzzle->isPanning);
  EXPECT_TRUE(PuzzleCamera()->enabled()) << "the view is not handed back without the pan";
}

struct EntryCase {
  const char* name;
  bool completed;
  // Opens a solved puzzle to walking in only; a tap on a solved display is refused with or without
  // it.
  bool interactableAfterCompleted;
  bool byTap;  // else by walking in
  bool enters;
};
class EntryRules : public FrameTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryRules, SolvedPuzzlesOpenOnlyToWalkingInWithTheFlag) {
  const EntryCase& c = GetParam();
  LoadBoth();
  puzzle->interactableAfterCompleted = c.interactableAfterCompleted;
  if (c.byTap) {
    // In range with the view back: walk in, leave, and tap the display.
    Enter();
    // After this exit the player still stands inside the volume with the view back, the state in
    // which a tap on the display can enter again.
    puzzle->OnExitClicked();
    WaitIdle(*puzzle);
    ASSERT_TRUE(puzzle->isInteractable);
  }
  // Solved only after the first visit, because Enter walks in and a solved puzzle without the flag
  // would refuse it.
  if (c.completed) puzzle->SetCompleted();
  // Drops the clips of the first visit, so the count below covers only the attempt under test.
  device->ClearEvents();
  if (c.byTap)
    TapAt(OnScreen(puzzle->displayCollider->transform().position()));
  else
    WalkIn();
  EXPECT_EQ(puzzle->isPanning || puzzle->isActive, c.enters);
  EXPECT_EQ(HeardCount("puzzle_enter"), c.enters ? 1 : 0);
}

// The walk-in and tap rows differ for the solved puzzle with the flag: walking in enters, tapping
// does not. Unsolved puzzles accept both.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryRules,
    ::testing::Values(EntryCase{"WalkUnsolved", false, false, false, true}, EntryCase{"TapUnsolved", false, false, true, true},
                      EntryCase{"WalkSolved", true, false, false, false}, EntryCase{"WalkSolvedFlag", true, true, false, true},
                      EntryCase{"TapSolved", true, false, true, false}, EntryCase{"TapSolvedFlag", true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Range is checked in OnPuzzleClicked as well as for taps, so a direct call from outside the
// volume changes nothing either.
TEST_F(FrameTest, OutOfRangeNeitherTapNorCallEnters) {
  LoadBoth();
  TapAt(OnScreen(puzzle->displayCollider->transform().position()));
  puzzle->OnPuzzleClicked();
  EXPECT_FALSE(puzzle->isPanning || puzzle->isActive);
  EXPECT_FALSE(PuzzleCamera()->enabled());
}

TEST_F(FrameTest, LeavingTheVolumeEndsTheRange) {
  LoadBoth();
  Enter();
  puzzle->OnExitClicked();
  WaitIdle(*puzzle);
  WalkTo(OUT_OF_RANGE);
  Tick();
  EXPECT_FALSE(puzzle->isInteractable);
}

// A press on the HUD (joystick, pause button) is not a tap on the world; the look pad under everything is.
struct TouchCase {
  const char* name;
  // Path of the HUD element that is moved over the display before the tap.
  const char* onObject;  // null: the display's own point
  bool enters;
};
class TouchTargets : public FrameTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchTargets, OnlyTouchesOffTheHudEnter) {
  const TouchCase& c = GetParam();
  LoadBoth();
  // Entering and leaving once puts the player in range with the view back, so the tap's target is
  // all that decides the outcome.
  Enter();
  puzzle->OnExitClicked();
  WaitIdle(*puzzle);
  Vector2 at = OnScreen(puzzle->displayCollider->transform().position());
  if (c.onObject) {
    // Move the HUD element over the display's point.
    RectTransform* rect = dynamic_cast<RectTransform*>(&Object(c.onObject)->transform());
    ASSERT_NE(rect, nullptr);
    // With both anchors in the parent's lower left corner, the anchored position counts from that
    // corner, as the touch point does.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetAnchoredPosition(at);
    Tick();
  }
  TapAt(at);
  EXPECT_EQ(puzzle->isPanning || puzzle->isActive, c.enters);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchTargets,
                         ::testing::Values(TouchCase{"LookPad", nullptr, true}, TouchCase{"Joystick", "Canvas/MoveJoystick", false},
                                           TouchCase{"PauseButton", "Canvas/PauseButton", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every puzzle in range tests the same touch: the ray is cast once and shared,
// and the puzzle whose display it hits still enters.
TEST_F(FrameTest, PuzzlesInRangeShareOneRayPerTouch) {
  LoadBoth();
  std::vector<PuzzleBase*> all{puzzle};
  for (int i = 1; i <= 3; ++i) {
    GameObject* copy = Instantiate(puzzle->gameObject(), nullptr);
    // Copies stand at x = 3, 6 and 9, clear of the first display, so the ray through that display
    // hits only the original.
    copy->transform().SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
    all.push_back(copy->GetComponent<FixturePuzzle>());
  }
  Tick();
  // The player stands in none of the volumes, so the flag is set by hand; puzzles out of range
  // would not test the touch, and the count would prove nothing.
  for (PuzzleBase* p : all) p->isInteractable = true;
  // The cast count is read before and after, so casts from earlier frames do not matter. Four
  // puzzles over the tap's two frames must add exactly 1.
  const long long before = TouchRays::castCount();
  TapAt(OnScreen(puzzle->displayCollider->transform().position()));
  EXPECT_EQ(TouchRays::castCount() - before, 1);
  EXPECT_TRUE(puzzle->isPanning || puzzle->isActive);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_FALSE(all[i]->isPanning || all[i]->isActive) << i;
}

// Shows that the camera blocks the hit, and not just the look pad: the button stays unreachable
// once the pad is hidden, and is reached as soon as the puzzle camera is on.
TEST_F(FrameTest, InteractButtonTakesNoHitsWhileThePuzzleCameraIsOff) {
  LoadBoth();
  const Vector2 at = OnScreen(puzzle->interactButton->transform().position());
  auto hitsInteract = [&] {
    const UIRaycastHit hit = EventSystem::Current()->Raycast(at);
    return hit.graphic && &hit.graphic->gameObject() == &puzzle->interactButton->gameObject();
  };
  ASSERT_FALSE(PuzzleCamera()->enabled());
  EXPECT_FALSE(hitsInteract());
  // The same view through the puzzle camera, with the look pad hidden as in a puzzle view, does reach it.
  Object("Canvas/LookPad")->SetActive(false);
  Tick();
  EXPECT_FALSE(hitsInteract());
  // The point was computed through the player camera, so the puzzle camera needs the same pose for
  // the button to appear at that point.
  PuzzleCamera()->transform().SetPositionAndRotation(PlayerCamera()->transform().position(),
                                                      PlayerCamera()->transform().rotation());
  PuzzleCamera()->SetEnabled(true);
  EXPECT_TRUE(hitsInteract());
}

// --- help desk ------------------------------------------------------------------------------------

struct HelpCase {
  bool adsReady;
  int mistakes;
  // A value above zero is enough to show the desk without a mistake, provided a video is ready.
  int thresholdIndex;
  bool shown;
};
class HelpOnEntry : public FrameTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpOnEntry, ShownOnlyWithAVideoAndAMistakeOrALaterThreshold) {
  const HelpCase& c = GetParam();
  LoadBoth();
  ads->SetReady(c.adsReady);
  GameSettings::Instance()->saveData.currentAdsCounter = c.mistakes;
  GameSettings::Instance()->saveData.currentAdsCounterIndex = c.thresholdIndex;
  // The choice is made as the walk-in starts, so one frame is enough and the pan need not end.
  WalkIn();
  EXPECT_EQ(puzzle->isShowingHelpDesk, c.shown);
  EXPECT_EQ(puzzle->helpButtonGO->activeSelf(), c.shown);
  EXPECT_EQ(puzzle->_targetAngle, c.shown ? 376.0f : 186.0f);
}

// Without a video no count of mistakes helps, as in the row with 3. With one, either number above
// zero is enough; both at zero keep the desk hidden.
INSTANTIATE_TEST_SUITE_P(Cases, HelpOnEntry,
                         ::testing::Values(HelpCase{false, 0, 0, false}, HelpCase{false, 3, 0, false}, HelpCase{false, 0, 2, false},
                                           HelpCase{true, 0, 0, false}, HelpCase{true, 1, 0, true}, HelpCase{true, 0, 1, true},
                                           HelpCase{true, 4, 3, true}));

struct HideCase {
  bool instant;
  bool deskStaysVisible;
};
class HideHelp : public FrameTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideHelp, InstantHidesTheDeskOtherwiseItTurnsBack) {
  LoadBoth();
  puzzle->ShowHelpDesk();
  ASSERT_TRUE(puzzle->isShowingHelpDesk);
  // Either way the help button goes and the target angle returns to rest. Only the instant form
  // switches the desk object off; the other keeps it visible so the turn back can be seen.
  puzzle->HideHelpDesk(GetParam().instant);
  EXPECT_FALSE(puzzle->isShowingHelpDesk);
  EXPECT_EQ(puzzle->helpDeskGO->activeSelf(), GetParam().deskStaysVisible);
  EXPECT_FALSE(puzzle->helpButtonGO->activeSelf());
  EXPECT_EQ(puzzle->_targetAngle, 186.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HideHelp, ::testing::Values(HideCase{true, false}, HideCase{false, true}));

// The reward comes back within the OnHelpClicked call here, so the puzzle is already solved on the
// next line.
TEST_F(FrameTest, HelpPressClicksAndARewardSolves) {
  LoadBoth();
  ads->SetReady(true);
  GameSettings::Instance()->saveData.currentAdsCounter = 2;
  Enter();
  int completions = 0;
  puzzle->afterCompletionAction += [&] { ++completions; };
  puzzle->OnHelpClicked();
  EXPECT_EQ(HeardCount("ui_tap"), 1);
  EXPECT_TRUE(puzzle->isCompleted);
  EXPECT_FALSE(puzzle->helpDeskGO->activeSelf()) << "the reward hides the desk at once";
  // A reward can arrive when the puzzle is already solved. It must be logged and dropped, or the
  // completion would run twice and the callback count below would be 2.
  puzzle->OnHelpAdShown(true);  // a second reward
  EXPECT_EQ(LinesContaining("a help reward on a solved puzzle is ignored"), 1);
  // Completion waits 1 s, then flashes for 1 s, and runs its callbacks after that; 2.1 s leaves a
  // small margin.
  Seconds(2.1f);
  EXPECT_EQ(completions, 1);
  puzzle->OnHelpClicked();  // solved: not even a click
  EXPECT_EQ(HeardCount("ui_tap"), 1);
}

TEST_F(FrameTest, HelpResultsForALeftOrGonePuzzleAreDropped) {
  LoadBoth();
  Enter();
  // The handler is taken while the puzzle is entered and kept past that visit, like an advert that
  // finishes late.
  auto stale = puzzle->HelpResultHandler();
  puzzle->OnExitClicked();
  stale(true);
  EXPECT_FALSE(puzzle->isCompleted);
  EXPECT_EQ(LinesContaining("a help result for a left puzzle is dropped"), 1);
  WaitIdle(*puzzle);
  World::Current().Destroy(puzzle->gameObject());
  Tick();
  // The handler outlives its puzzle, so it has to find out that the object is gone before it uses
  // it.
  stale(true);
  EXPECT_EQ(LinesContaining("a help result for a puzzle that is gone is dropped"), 1);
}

// --- flash ------------------------------------------------------------------------------------------

struct FlashCase {
  bool success;
  Color color;
  const char* clip;
};
class Flash : public FrameTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(Flash, FadesBySmoothstepOverOneSecondThenHides) {
  const FlashCase& c = GetParam();
  LoadBoth();
  UIImage& image = *puzzle->completionEffect;
  puzzle->PlayEffect(c.success);
  EXPECT_TRUE(image.enabled());
  // The image is moved to the last place among its siblings so that it draws over the rest of the
  // canvas.
  EXPECT_EQ(image.transform().GetSiblingIndex(), image.transform().parent()->childCount() - 1);
  EXPECT_EQ(HeardCount(c.clip), 1);
  EXPECT_FLOAT_EQ(image.color.r, c.color.r);
  EXPECT_FLOAT_EQ(image.color.g, c.color.g);
  EXPECT_FLOAT_EQ(image.color.b, c.color.b);
  EXPECT_NEAR(image.color.a, SmoothStep(1, 0, DT), 1e-5f) << "the first step runs at once";
  // With the first step these make 30 steps of 1/60 s, so t = 0.5, where smoothstep gives 3 * 0.25
  // - 2 * 0.125 = 0.5.
  Tick(29);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f) << "half way at 0.5 s";
  // Counts by float addition like the flash itself, as the sum may need one step more than 60. The
  // step taken in PlayEffect and the 29 ticks above are then taken off.
  int steps = 0;
  for (float t = 0; t < PuzzleBase::FLASH_SECONDS; t += DT) ++steps;
  Tick(steps - 1 - 29);
  EXPECT_NEAR(image.color.a, 0.0f, 1e-4f) << "the last step, at 1 s";
  EXPECT_TRUE(image.enabled());
  Tick(1);
  EXPECT_FALSE(image.enabled()) << "disabled once the second is over";
}

INSTANTIATE_TEST_SUITE_P(Cases, Flash,
                         ::testing::Values(FlashCase{true, Color{0, 1, 0, 1}, "puzzle_success"},
                                           FlashCase{false, Color{1, 0, 0, 1}, "puzzle_failure"}));

TEST_F(FrameTest, ANewFlashReplacesTheRunningOne) {
  LoadBoth();
  puzzle->PlayEffect(true);
  // The first flash has taken 41 steps by now and has about 20 frames left.
  Tick(40);
  const SequenceId first = puzzle->effectSequence();
  puzzle->PlayEffect(false);
  EXPECT_FALSE(puzzle->IsSequenceRunning(first));
  EXPECT_NEAR(puzzle->completionEffect->color.a, SmoothStep(1, 0, DT), 1e-5f);
  // Thirty frames reach past the point where the first flash would have switched the image off, so
  // an old sequence still running would show up here.
  Tick(30);
  EXPECT_TRUE(puzzle->completionEffect->enabled()) << "the first flash's end does not cut the second short";
  EXPECT_EQ(puzzle->completionEffect->color.r, 1.0f);
}

// --- completion -----------------------------------------------------------------------------------------

TEST_F(FrameTest, SolveRunsTheContractInOrderWithoutTheExitCallback) {
  LoadBoth();
  std::vector<std::string> order;
  puzzle->OnExitClickedCallback = [&] { order.push_back("exit"); };
  puzzle->OnCameraPanOut = [&] { order.push_back("panOut"); };
  puzzle->afterCompletionAction += [&] { order.push_back("after1"); };
  // Reads the box's count from inside the callback. The 0 it records proves that the callbacks run
  // before the box is told.
  puzzle->afterCompletionAction += [&] { order.push_back("after2:" + std::to_string(box->puzzlesCompleted)); };
  puzzle->connectedBox = box;
  Enter();
  puzzle->Solve();
  // The solved state, the blocked exit button and the GUI's change come at once; only the flash
  // and what follows it are delayed.
  EXPECT_TRUE(puzzle->isCompleted);
  EXPECT_FALSE(puzzle->exitButton->interactable);
  EXPECT_FALSE(Gui()->IsSolvingPuzzle());
  Seconds(0.99f);
  EXPECT_FALSE(puzzle->completionEffect->enabled()) << "1 s before the flash";
  Tick(2);
  EXPECT_TRUE(puzzle->completionEffect->enabled());
  EXPECT_EQ(HeardCount("puzzle_success"), 1);
  EXPECT_TRUE(order.empty());
  Seconds(1.0f);
  // The list holds no exit entry, because the camera goes back without the player pressing exit.
  // Code that must run after every departure belongs in OnCameraPanOut.
  EXPECT_EQ(order, (std::vector<std::string>{"after1", "after2:0"}));
  EXPECT_EQ(box->puzzlesCompleted, 1) << "the box hears after the callbacks";
  EXPECT_TRUE(puzzle->isPanning) << "and the camera pans back";
  WaitIdle(*puzzle);
  EXPECT_EQ(order, (std::vector<std::string>{"after1", "after2:0", "panOut"}));
  puzzle->TestComplete();
  // Longer than a whole completion, so a second run would have had time to raise the box's count
  // to 2.
  Seconds(2.5f);
  EXPECT_EQ(LinesContaining("TestComplete on a solved puzzle is ignored"), 1);
  EXPECT_EQ(box->puzzlesCompleted, 1);
}

TEST_F(FrameTest, FailFlashesRedAndChangesNothingElse) {
  LoadBoth();
  Enter();
  puzzle->Fail();
  EXPECT_EQ(HeardCount("puzzle_failure"), 1);
  EXPECT_FALSE(puzzle->isCompleted);
  EXPECT_TRUE(puzzle->isActive);
}

TEST_F(FrameTest, UnleavablePuzzleKeepsTheViewAfterItsCompletion) {
  LoadBoth();
  Enter();
  puzzle->SetAbleToExit(false);
  puzzle->Solve();
  // The delay, the flash and a pan out would add up to 2.5 s, so after 3 s a pan back would have
  // ended and shown in these checks.
  Seconds(3.0f);
  EXPECT_TRUE(puzzle->isActive);
  EXPECT_TRUE(PuzzleCamera()->enabled());
  EXPECT_FALSE(Fpc()->enabled());
}

TEST_F(FrameTest, ReenteringASolvedPuzzleMakesItsExitPressableAgain) {
  LoadBoth();
  puzzle->interactableAfterCompleted = true;
  Enter();
  puzzle->Solve();
  Seconds(2.1f);
  WaitIdle(*puzzle);
  ASSERT_FALSE(puzzle->exitButton->interactable);
  // Entry by walking in needs the player to come into the volume anew, and a solved puzzle cannot
  // be entered by a tap, so the player has to go out first.
  WalkTo(OUT_OF_RANGE);
  Tick();
  Enter();
  EXPECT_TRUE(puzzle->exitButton->interactable);
  puzzle->OnExitClicked();
  EXPECT_TRUE(puzzle->isPanning);
}

// --- walk-ins that must wait -----------------------------------------------------------------------------

TEST_F(FrameTest, AWalkInDuringAnotherLookWaitsForTheView) {
  LoadBoth();
  // The look borrows the puzzle camera, so a puzzle entered now would fight over the same view.
  Gui()->LookAtTarget(Object("Box/LookFrom"), 0.5f, 0.2f, 0);
  Tick();
  ASSERT_TRUE(PuzzleCamera()->enabled());
  WalkIn();
  // The walk-in is remembered and not lost: the player is already inside the volume and would not
  // trigger it again by standing still.
  EXPECT_TRUE(puzzle->hasPendingWalkIn());
  EXPECT_FALSE(puzzle->isPanning);
  Seconds(1.0f);
  EXPECT_FALSE(puzzle->hasPendingWalkIn());
  EXPECT_TRUE(puzzle->isPanning || puzzle->isActive) << "entered once the look gave the view back";
}

TEST_F(FrameTest, AWalkInWaitingIsDroppedWhenThePlayerLeftMeanwhile) {
  LoadBoth();
  Gui()->LookAtTarget(Object("Box/LookFrom"), 0.5f, 0.2f, 0);
  Tick();
  WalkIn();
  // The player leaves while the look still holds the view. When the view comes free the range must
  // be checked again, or the camera would pan to a puzzle nobody stands at.
  WalkTo(OUT_OF_RANGE);
  Seconds(1.0f);
  EXPECT_FALSE(puzzle->hasPendingWalkIn());
  EXPECT_FALSE(puzzle->isPanning || puzzle->isActive);
}

TEST_F(FrameTest, AWalkInBeforeTheStartStepRunsAtTheFirstFrame) {
  // Loaded by hand because LoadBoth already runs a frame, and the player has to be in the volume
  // before the first one.
  Load("frame_menu.scene.json");
  level = Load("frame_level.scene.json");
  world.SetActiveScene(level);
  PlayerController::Instance()->Init();
  PlayerController::Instance()->SetControlsState(true, true);
  // The player starts inside the volume: the enter comes with the first physics step, before Start.
  Fpc()->Warp(IN_RANGE, 0);
  Tick();
  puzzle = Find<FixturePuzzle>("Puzzle");
  ASSERT_TRUE(puzzle->started());
  EXPECT_TRUE(puzzle->isPanning) << "entered in the first frame tick";
  EXPECT_TRUE(puzzle->exitButton->gameObject().activeSelf()) << "the start step does not hide it after the entry";
}

// --- bad level data -----------------------------------------------------------------------------------------

struct MissingCase {
  const char* name;
  // Part of the log line expected once for this missing piece.
  const char* expectLine;
};
class MissingView : public FrameTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingView, EnteringIsRefusedBeforeAnythingChanges) {
  const MissingCase& c = GetParam();
  LoadBoth();
  const std::string name = c.name;
  // Each case takes away one thing the view needs, after the start step has run, so the refusal
  // has to come from the checks made on entry.
  if (name == "PuzzleCamera") PuzzleManager::Instance()->puzzleCamera = nullptr;
  if (name == "PlayerCamera") PlayerController::Instance()->controller = nullptr;
  if (name == "GameGUI") World::Current().Destroy(Gui()->gameObject());
  Tick();
  device->ClearEvents();
  WalkIn();
  EXPECT_FALSE(puzzle->isPanning || puzzle->isActive);
  // The rest angle, the silence and the untouched buttons show that the checks come before any
  // change. A refusal halfway through could leave the player without controls or a view.
  EXPECT_EQ(puzzle->_targetExitAngle, 186.0f);
  EXPECT_TRUE(Heard().empty());
  EXPECT_TRUE(puzzle->interactButton->gameObject().activeSelf());
  EXPECT_FALSE(puzzle->exitButton->gameObject().activeSelf());
  EXPECT_EQ(LinesContaining(c.expectLine), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingView,
                         ::testing::Values(MissingCase{"PuzzleCamera", "have no puzzle camera"},
                                           MissingCase{"PlayerCamera", "have no player camera"},
                                           MissingCase{"GameGUI", "have no GameGUI"}),
                         [](const auto& info) { return std::string(info.param.name); });


// A second puzzle built in code beside the fixture one, with parts left out.
struct PartsCase {
  const char* name;
  const char* expectLine;
  bool helpDesk;  // ends up with a working help desk
};
class MissingParts : public FrameTest, public ::testing::WithParamInterface<PartsCase> {
 protected:
  // Builds a whole puzzle except for the part named by leaveOut. Depending on the part, either the
  // object is not made or it exists and only the puzzle's field stays empty.
  FixturePuzzle& Build(const std::string& leaveOut) {
    GameObject& root = world.CreateObject("Built");
    // Kept inactive until every field is set, so that the puzzle does not start half wired and
    // report parts that are merely not assigned yet.
    root.SetActive(false);
    // Ten units to the side of the fixture puzzle, so the two trigger volumes do not overlap and
    // only this one notices the player.
    root.transform().SetPosition({10, 0, 0});
    BoxCollider& volume = root.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // The volume spans x from 9 to 11 and z from -2.25 to -0.75 in the world, which holds the
    // point (10, 0, -1.5) the test walks to.
    volume.center = {0, 1, -1.5f};
    volume.size = {2, 2, 1.5f};
    FixturePuzzle& p = root.AddComponent<FixturePuzzle>();
    auto child = [&](const std::string& name, GameObject& parent) -> GameObject& {
      return world.CreateObject(name, &parent.transform());
    };
    GameObject& display = child("Display", root);
    display.transform().SetLocalPosition({0, 1.5f, 0});
    BoxCollider& face = display.AddComponent<BoxCollider>();
    face.size = {1.2f, 1.2f, 0.1f};
    if (leaveOut != "displayCollider") p.displayCollider = &face;
    p.puzzleDisplay = &display;
    GameObject& target = child("CameraTarget", root);
    target.transform().SetLocalPosition({0, 1.5f, -1.3f});
    if (leaveOut != "cameraTarget") p.cameraTarget = &target;
    GameObject& desk = child("HelpDesk", root);
    if (leaveOut != "deskChild") child("Pivot", desk);
    if (leaveOut != "deskLerp") desk.AddComponent<MeshColorLerp>();
    if (leaveOut != "helpDeskGO") p.helpDeskGO = &desk;
    GameObject& canvasObject = child("Canvas", root);
    canvasObject.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    if (leaveOut != "myCanvas") p.myCanvas = canvasObject.GetComponent<Canvas>();
    GameObject& help = child("Help", canvasObject);
    if (leaveOut != "helpButton") child("HelpButton", help).AddComponent<Button>();
    p.helpButtonGO = &help;
    if (leaveOut != "buttons") {
      p.interactButton = &child("Interact", canvasObject).AddComponent<Button>();
      p.exitButton = &child("Exit", canvasObject).AddComponent<Button>();
    }
    if (leaveOut != "completionEffect") p.completionEffect = &child("Flash", canvasObject).AddComponent<UIImage>();
    root.SetActive(true);
    return p;
  }
};

TEST_P(MissingParts, ThatPartIsSkippedAndPlayGoesOn) {
  const PartsCase& c = GetParam();
  LoadBoth();
  // A ready video and one mistake would show the help desk on a complete puzzle, so a hidden desk
  // can only come from the missing part.
  ads->SetReady(true);
  GameSettings::Instance()->saveData.currentAdsCounter = 1;
  FixturePuzzle& p = Build(c.name);
  Tick();
  EXPECT_EQ(p.isHelpDeskAvailable, c.helpDesk);
  WalkTo({10, 0, -1.5f});
  // A pan takes about 30 frames, so 60 leave room, and the loop still ends if the puzzle never
  // becomes active.
  for (int i = 0; i < 60 && !p.isActive; ++i) Tick();
  ASSERT_TRUE(p.isActive) << "entered";
  EXPECT_EQ(p.isShowingHelpDesk, c.helpDesk);
  const GameObject* target = p.cameraTarget.Get();
  if (target) {
    EXPECT_LT(PoseDistance(*PuzzleCamera(), *target), 1e-3f);
  } else {
    EXPECT_LT((PuzzleCamera()->transform().position() - PlayerCamera()->transform().position()).Magnitude(), 1e-3f)
        << "the pan keeps the player's view";
  }
  int completions = 0;
  p.afterCompletionAction += [&] { ++completions; };
  p.Solve();
  // The completion keeps its timing and runs its callbacks once even in the case that has no flash
  // image.
  Seconds(2.1f);
  EXPECT_EQ(completions, 1);
  WaitIdle(p);
  EXPECT_FALSE(p.isActive) << "and left again";
  EXPECT_TRUE(Fpc()->enabled());
  // At least one line and not exactly one, since the same part may be missed at more than one
  // step.
  EXPECT_GE(LinesContaining(c.expectLine), 1);
}

// Only the four rows about the help desk's own parts end without a desk; a puzzle lacking any of
// the others keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingParts,
    ::testing::Values(PartsCase{"cameraTarget", "cameraTarget is not set", true},
                      PartsCase{"displayCollider", "displayCollider is not set", true},
                      PartsCase{"myCanvas", "myCanvas is not set", true},
                      PartsCase{"buttons", "exitButton is not set", true},
                      PartsCase{"completionEffect", "completionEffect is not set; no flash", true},
                      PartsCase{"helpDeskGO", "helpDeskGO is not set; the puzzle has no help desk", false},
                      PartsCase{"deskChild", "has no child to turn", false},
                      PartsCase{"deskLerp", "has no MeshColorLerp", false},
                      PartsCase{"helpButton", "helpButtonGO has no Button", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, TheHelpButtonsRelayCarriesThePressFeedback) {
  LoadBoth();
  // This relay comes with the level data, unlike the exit button's, which is added at run time. A
  // level without it would log the line counted here.
  EXPECT_EQ(LinesContaining("carries no EventTrigger"), 0) << "the fixture's help button has its relay";
  EventTrigger* relay = Find<EventTrigger>("Puzzle/Canvas/Help/HelpButton");
  ASSERT_NE(relay, nullptr);
  EXPECT_TRUE(relay->Handles(PointerEventKind::Down));
  EXPECT_TRUE(relay->Handles(PointerEventKind::Up));
  EXPECT_TRUE(relay->Handles(PointerEventKind::Exit));
}

TEST_F(FrameTest, ExitPressFeedbackBlendsTheExitColour) {
  LoadBoth();
  PointerEventData e;
  // A press blends toward the effect's second colour; letting go or sliding off shares one handler
  // that blends back to the first, so the button cannot stay lit.
  puzzle->OnExitDownEvent(e);
  EXPECT_EQ(puzzle->exitEffect->targetColor(), puzzle->exitEffect->_to);
  puzzle->OnExitUpExit(e);
  EXPECT_EQ(puzzle->exitEffect->targetColor(), puzzle->exitEffect->_from);
  puzzle->OnHelpDownEvent(e);
  EXPECT_EQ(puzzle->helpDeskEffect->targetColor(), puzzle->helpDeskEffect->_to);
}

}  // namespace
}  // namespace tv
