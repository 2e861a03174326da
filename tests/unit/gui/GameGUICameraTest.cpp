/*
 * Drives the camera shakes and moves that GameGUI exposes and checks the puzzle camera frame by
 * frame. The shake tests call CheckCameraShake by hand, without ticking the world, and follow the
 * random offsets with a second generator of the same seed. The tests that move a camera tick the
 * world once first so that PuzzleManager has started, then start a look or a peek and check the
 * camera's pose, whether it is enabled and which sequences still run. The camera and its
 * PuzzleManager come from one helper, so a test that skips it runs without either.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "core/GameSettings.h"
#include "platform/base/Config.h"
#include "gui/GameGUI.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Random.h"
#include "puzzles/PuzzleManager.h"
#include "puzzles/RegisterPuzzles.h"

using namespace tv;

namespace {

constexpr float DT = 1.0f / 60.0f;

// Runs a nested camera sequence the way a hint does: owned by someone else.
class SequenceRunner : public Component {};

class GameGuiCameraTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterPuzzleComponents();
    gui = &world.CreateObject("GUI").AddComponent<GameGUI>();
    // With a linear curve the eased progress equals the elapsed fraction, so the expected
    // positions further down can be plain Lerps.
    gui->lerpCurve = Curve::Linear(0, 0, 1, 1);
    target = &world.CreateObject("Target");
    target->transform().SetPositionAndRotation({4, 2, 6}, Quaternion::Euler(20, 90, 0));
  }

  // A puzzle manager whose camera sits at the origin; enabled as asked.
  Camera& MakePuzzleCamera(bool enabled) {
    GameObject& managerObject = world.CreateObject("PuzzleManager");
    GameObject& cameraObject = world.CreateObject("PuzzleCamera", &managerObject.transform());
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetEnabled(enabled);
    PuzzleManager& manager = managerObject.AddComponent<PuzzleManager>();
    // The camera is assigned before any frame runs, so PuzzleManager already has it when it
    // starts.
    manager.puzzleCamera = &camera;
    return camera;
  }

  // Both point into the fixture's world, which keeps the objects, and are set anew for each test.
  GameGUI* gui = nullptr;
  GameObject* target = nullptr;
};

// --- shake ---------------------------------------------------------------------

struct ShakeRun {
  const char* name;
  float intensity;
  float decrease;
  int movingFrames;  // frames on which the camera turns
  int endFrame;      // the frame on which the shake stops running
};

class ShakeRunTest : public GameGuiCameraTest, public ::testing::WithParamInterface<ShakeRun> {};

TEST_P(ShakeRunTest, TurnsByTheDrawnOffsetsUntilTheIntensityIsSpent) {
  const ShakeRun& c = GetParam();
  Camera& camera = MakePuzzleCamera(true);
  // One seed for both generators: the reference yields the shake's own offsets as long as both
  // draw in the same order, pitch before yaw.
  Random seeded(77), reference(77);
  gui->cameraMoves().random = &seeded;
  gui->CameraShake(c.intensity, c.decrease, true);

  float pitch = 0, yaw = 0;
  int moving = 0, end = -1;
  // The bound makes a shake that never ends fail the check on end, which stays -1, instead of
  // looping forever.
  for (int frame = 1; frame <= c.endFrame + 5 && end < 0; ++frame) {
    gui->cameraMoves().CheckCameraShake();
    if (!gui->cameraMoves().cameraShake) end = frame;
    // The offsets are drawn from the intensity after this frame's decrease.
    const float intensity = gui->cameraMoves().shakeInt;
    // A frame that brings the intensity to zero or below turns nothing, so the reference must not
    // draw either and the pose has to stay as it was.
    if (intensity > 0) {
      ++moving;
      const float a = reference.Range(-intensity, intensity);
      const float b = reference.Range(-intensity, intensity);
      // The offsets add up over the frames, so the expected turn comes from running sums and not
      // from the last draw.
      pitch += a;
      yaw += b;
    }
    EXPECT_LT(Quaternion::Angle(camera.transform().localRotation(), Quaternion::Euler(pitch, yaw, 0)), 1e-3f)
        << "frame " << frame;
  }
  EXPECT_EQ(moving, c.movingFrames);
  EXPECT_EQ(end, c.endFrame);
  EXPECT_EQ(gui->cameraMoves().shakeInt, 0.0f);
}

// 0.4 / 0.0017 is about 235.3, so 235 decreases leave a positive intensity, frame 236 takes it
// below zero and frame 237 finds it spent and ends the shake. Likewise 0.045 / 0.01 gives 4 moving
// frames and an end on frame 6. A negative intensity is spent from the start and ends on frame 1.
INSTANTIATE_TEST_SUITE_P(Shakes, ShakeRunTest,
                         ::testing::Values(ShakeRun{"TovrinUnlock", 0.4f, 0.0017f, 235, 237},
                                           ShakeRun{"Short", 0.045f, 0.01f, 4, 6},
                                           ShakeRun{"Negative", -0.1f, 0.01f, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reduce motion: the shake runs its frames and draws its offsets from the
// same random source, and the camera does not move; the source stays where
// it would be without the option (later seeded draws are the same).
TEST_F(GameGuiCameraTest, ReduceMotionDrawsTheShakeButAppliesNone) {
  ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok());
  GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
  GameSettings& settings = world.CreateObject("GameSettings").AddComponent<GameSettings>();
  ComfortOptions options;
  options.reduceMotion = true;
  settings.SetComfort(options);
  Camera& camera = MakePuzzleCamera(true);
  Random seeded(77), reference(77);
  gui->cameraMoves().random = &seeded;
  gui->CameraShake(0.4f, 0.0017f, true);
  int frames = 0, draws = 0;
  while (gui->cameraMoves().cameraShake && frames < 400) {
    gui->cameraMoves().CheckCameraShake();
    ++frames;
    // Two offsets for each moving frame, which makes 470 over the 235 moving frames.
    if (gui->cameraMoves().shakeInt > 0) draws += 2;
    EXPECT_EQ(camera.transform().localRotation(), Quaternion::Identity()) << "frame " << frames;
  }
  EXPECT_EQ(frames, 237) << "the same frames as with the option off";
  // The bounds differ from the shake's, so this relies on each Range call advancing the generator
  // equally whatever its bounds. The next value then matches only if the shake drew exactly as
  // often.
  for (int i = 0; i < draws; ++i) reference.Range(-1.0f, 1.0f);
  EXPECT_EQ(seeded.Range(0.0f, 1.0f), reference.Range(0.0f, 1.0f));
  // The factory is static and outlives this test, so it is emptied again for the tests that
  // follow.
  GameSettings::SetStoreFactory({});
}

struct ShakeCall {
  float intensity, decrease;
  // True sets the intensity, false adds to what is left of the running shake.
  bool constant;
};
struct ShakeMerge {
  const char* name;
  std::vector<ShakeCall> calls;
  float intensity, decrease;
};

class ShakeMergeTest : public GameGuiCameraTest, public ::testing::WithParamInterface<ShakeMerge> {};

// No frame runs between the calls, so the fields show the pure merge: 0.4 plus an added 0.2 gives
// 0.6, and of the decreases 0.01 and 0.02 the smaller is kept. The first shake has nothing to
// merge with and takes its own 0.05.
TEST_P(ShakeMergeTest, ASecondShakeSetsOrAddsAndTheSlowerDecayWins) {
  for (const ShakeCall& call : GetParam().calls) gui->CameraShake(call.intensity, call.decrease, call.constant);
  EXPECT_TRUE(gui->cameraMoves().cameraShake);
  EXPECT_FLOAT_EQ(gui->cameraMoves().shakeInt, GetParam().intensity);
  EXPECT_FLOAT_EQ(gui->cameraMoves().decrease, GetParam().decrease);
}

INSTANTIATE_TEST_SUITE_P(
    Merges, ShakeMergeTest,
    ::testing::Values(ShakeMerge{"FirstTakesBoth", {{0.3f, 0.05f, false}}, 0.3f, 0.05f},
                      ShakeMerge{"ConstantResets", {{0.1f, 0.01f, true}, {0.4f, 0.0017f, true}}, 0.4f, 0.0017f},
                      ShakeMerge{"AddKeepsSlowerDecay", {{0.4f, 0.01f, true}, {0.2f, 0.02f, false}}, 0.6f, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

// 0.025 falls to 0.015 and 0.005, drops below zero on the third check and ends on the fourth, so
// six checks are enough even with no camera to turn.
TEST_F(GameGuiCameraTest, ShakeWithoutAnyCameraChangesNothingAndEnds) {
  gui->CameraShake(0.025f, 0.01f, true);
  for (int i = 0; i < 6; ++i) gui->cameraMoves().CheckCameraShake();
  EXPECT_FALSE(gui->cameraMoves().cameraShake);
}

// --- moves ----------------------------------------------------------------------

TEST_F(GameGuiCameraTest, MovesWithoutAPuzzleManagerLogOnceAndDoNothing) {
  // Each move is asked for twice, so a count of 1 shows that the message is not repeated.
  for (int i = 0; i < 2; ++i) {
    gui->LookAtTarget(target, 1, 0.5f, 0);
    gui->GoToFPSCamera();
  }
  Frames(3, DT);
  EXPECT_EQ(LinesContaining("LookAtTarget needs a PuzzleManager"), 1);
  EXPECT_EQ(LinesContaining("GoToFPSCamera needs a PuzzleManager"), 1);
  EXPECT_FALSE(gui->cameraMoves().AnySequenceRunning());
}

TEST_F(GameGuiCameraTest, LookTakesTheViewAndMakesItsFirstStepAtOnce) {
  Camera& camera = MakePuzzleCamera(false);
  Frames(1, DT);  // PuzzleManager starts (camera off); deltaTime is DT
  gui->LookAtTarget(target, 1, 0.5f, 0);
  EXPECT_TRUE(camera.enabled());
  // No frame has run since the call, yet the camera has gone one frame's share of the half second:
  // 1/30 of the way, so x is about 0.133.
  const Vector3 expected = Vector3::Lerp({0, 0, 0}, {4, 2, 6}, DT / 0.5f);
  EXPECT_NEAR(Vector3::Distance(camera.transform().position(), expected), 0, 1e-4f);
}

// One frame is more than 16 times the 0.001 s transition, so the progress must be held at 1;
// unclamped it would carry the camera past the target.
TEST_F(GameGuiCameraTest, ATransitionShorterThanAFrameEndsInOneStep) {
  Camera& camera = MakePuzzleCamera(false);
  Frames(1, DT);
  gui->LookAtTarget(target, 1, 0.001f, 0);
  EXPECT_NEAR(Vector3::Distance(camera.transform().position(), {4, 2, 6}), 0, 1e-5f);
}

struct LookEnd {
  const char* name;
  bool solvingPuzzle;
  bool paused;
  // Whether the puzzle camera is still enabled once the look has run out, before the pause panel
  // closes.
  bool puzzleCameraAfter;
};

class LookEndTest : public GameGuiCameraTest, public ::testing::WithParamInterface<LookEnd> {};

TEST_P(LookEndTest, TheViewComesBackOnlyOutsideAPuzzleAndOutsideThePause) {
  Camera& camera = MakePuzzleCamera(false);
  Frames(1, DT);
  gui->SetSolvingPuzzle(GetParam().solvingPuzzle);
  gui->isPaused = GetParam().paused;
  gui->LookAtTarget(target, 0.2f, 0.1f, 0);
  // 40 frames are about 0.67 s, enough for the move there, the stay and the way back.
  Frames(40, DT);
  EXPECT_FALSE(gui->cameraMoves().AnySequenceRunning());
  EXPECT_EQ(camera.enabled(), GetParam().puzzleCameraAfter);
  EXPECT_NEAR(Vector3::Distance(camera.transform().position(), {0, 0, 0}), 0, 1e-4f) << "back at the start pose";
  // The flag is cleared before the panel reports closed. In the Paused row the camera, kept on
  // until now, is switched off here, while InPuzzle keeps it on because the puzzle still needs the
  // view.
  gui->isPaused = false;
  gui->OnPausePanelClosed();
  EXPECT_EQ(camera.enabled(), GetParam().solvingPuzzle);
}

INSTANTIATE_TEST_SUITE_P(Ends, LookEndTest,
                         ::testing::Values(LookEnd{"Free", false, false, false},
                                           LookEnd{"InPuzzle", true, false, true},
                                           LookEnd{"Paused", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NestedLook {
  const char* name;
  bool interrupted;
  bool puzzleCameraAfter;
};

class NestedLookTest : public GameGuiCameraTest, public ::testing::WithParamInterface<NestedLook> {};

TEST_P(NestedLookTest, AnInterruptedNestedLookEndsWithoutGivingTheViewBack) {
  Camera& camera = MakePuzzleCamera(false);
  SequenceRunner& runner = world.CreateObject("Hint").AddComponent<SequenceRunner>();
  Frames(1, DT);
  // The runner owns this sequence, so its state is asked of the runner and not of the GUI.
  const SequenceId look = runner.StartSequence(gui->IE_LookAtTarget(target, 0.3f, 0.2f, 0));
  Frames(5, DT);
  ASSERT_TRUE(camera.enabled());
  // Five frames are 0.083 s, so the interrupt lands inside the 0.2 s transition. The sequence must
  // still be over at the end, but with the camera left enabled.
  if (GetParam().interrupted) gui->cameraMoves().Interrupt();
  Frames(60, DT);
  EXPECT_FALSE(runner.IsSequenceRunning(look));
  EXPECT_EQ(camera.enabled(), GetParam().puzzleCameraAfter);
}

INSTANTIATE_TEST_SUITE_P(Runs, NestedLookTest,
                         ::testing::Values(NestedLook{"RunsOut", false, false}, NestedLook{"Interrupted", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameGuiCameraTest, ASecondLookStopsTheFirstAndOnlyTheSecondGivesTheViewBack) {
  Camera& camera = MakePuzzleCamera(false);
  Frames(1, DT);
  gui->LookAtTarget(target, 1.0f, 0.2f, 0);
  // Taken while the first look is the current one, so that it can still be asked after once the
  // second look has replaced it.
  const SequenceId first = gui->cameraMoves().lookSequence();
  Frames(20, DT);
  GameObject& other = world.CreateObject("Other");
  other.transform().SetPosition({-3, 1, 2});
  gui->LookAtTarget(&other, 0.2f, 0.1f, 0);
  EXPECT_FALSE(gui->IsSequenceRunning(first));
  // Stopping the first look must not switch the camera off under the second, hence the check a few
  // frames in. The camera goes off only when the second look runs out.
  Frames(5, DT);
  EXPECT_TRUE(camera.enabled());
  Frames(40, DT);
  EXPECT_FALSE(camera.enabled());
}

TEST_F(GameGuiCameraTest, PeekCutsToTheTargetAndBack) {
  Camera& camera = MakePuzzleCamera(false);
  SequenceRunner& runner = world.CreateObject("Hint").AddComponent<SequenceRunner>();
  Frames(1, DT);
  runner.StartSequence(gui->IE_PeekAtTarget(target, 0.5f, 0, false));
  // The cut is checked before any frame is ticked, so the peek has to do its first step inside
  // StartSequence.
  EXPECT_TRUE(camera.enabled());
  EXPECT_NEAR(Vector3::Distance(camera.transform().position(), {4, 2, 6}), 0, 1e-5f);
  Frames(40, DT);
  EXPECT_FALSE(camera.enabled());
  EXPECT_NEAR(Vector3::Distance(camera.transform().position(), {0, 0, 0}), 0, 1e-5f);
}

TEST_F(GameGuiCameraTest, MovesAreRefusedOnTheWayToTheMenu) {
  Camera& camera = MakePuzzleCamera(false);
  Frames(1, DT);
  // A refused look must leave the view untouched: the camera stays off and one log line gives the
  // reason.
  gui->cameraMoves().SetBlocked(true);
  gui->LookAtTarget(target, 1, 0.5f, 0);
  EXPECT_FALSE(camera.enabled());
  EXPECT_EQ(LinesContaining("LookAtTarget ignored on the way back to the menu"), 1);
}

}  // namespace
