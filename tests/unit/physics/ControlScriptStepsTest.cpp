// The scripted control steps (move, look, teleport, key), run the way the
// headless driver runs them: once per frame before the frame, until done.
#include <gtest/gtest.h>

#include "PhysicsComponentTestUtil.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/ControlScriptSteps.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/ui/UISystem.h"

namespace tv::test {
namespace {

// Splits at spaces. Runs of spaces give no empty words because of the j > i check, and after the
// last word i goes past the end, which finishes the loop.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

class MalformedStep : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedStep, IsRejectedWithTheExpectedForm) {
  // The line must be refused while the step is built, before anything runs, which is why this test
  // needs no world or player.
  const Result<ControlStepFn> step = BuildControlStep(Words(GetParam()));
  ASSERT_FALSE(step.ok());
  EXPECT_FALSE(step.error().empty());
}

// Covers too few and too many values, text in place of a number, nan and inf, a negative duration,
// a bad key state and an unknown step.
INSTANTIATE_TEST_SUITE_P(Lines, MalformedStep,
                         ::testing::Values("move 1 0", "move 1 0 -1", "move a 0 1", "move 1 0 1 2", "move 1 nan 1",
                                           "look 5", "look 5 x", "teleport 1 2", "teleport 1 2 3 4 5",
                                           "teleport 1 2 inf", "key W", "key W sideways", "jump"));

class ScriptedControls : public PhysicsComponentTest {
 protected:
  // Runs a step the driver's way; returns the frames it took.
  int Run(const std::string& line, std::string* failure = nullptr) {
    Result<ControlStepFn> built = BuildControlStep(Words(line));
    EXPECT_TRUE(built.ok()) << built.error();
    // EXPECT does not leave the function, so this return keeps the code from taking the value of a
    // failed result. The -1 cannot be mistaken for a frame count.
    if (!built) return -1;
    ControlStepFn step = std::move(built).value();
    int frames = 0;
    std::string why;
    // The step is called before each frame, and the call that ends it is not followed by one. A
    // step that finishes at once returns 0, and callers tick themselves to see its effect. The
    // limit of 10000 stops a step that never ends.
    while (step(why) == ControlStepStatus::Running && frames < 10000) {
      Tick();
      ++frames;
    }
    // A caller that passes no string expects success, so any failure text then fails the test.
    if (failure) *failure = why;
    else EXPECT_EQ(why, "");
    return frames;
  }
  void Load(const char* file) {
    std::string path = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/physics/" + file;
    const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(path, file, -1);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    player = world.FindFirst<FirstPersonController>();
    ASSERT_NE(player, nullptr);
    // One frame runs before the test reads its start position.
    Tick();
  }
  FirstPersonController* player = nullptr;
};

TEST_F(ScriptedControls, MoveWithoutJoystickDrivesTheControllerForThatLong) {
  Load("room.scene.json");
  Vector3 start = player->transform().position();
  // One second at 60 frames per second.
  EXPECT_EQ(Run("move 0 1 1"), 60);
  EXPECT_NEAR(player->transform().position().z - start.z, player->walkSpeed * 1.0f, 0.02f);
  // If the input were still held, ten more frames would add to the distance.
  Tick(10);
  EXPECT_NEAR(player->transform().position().z - start.z, player->walkSpeed * 1.0f, 0.02f) << "released";
}

TEST_F(ScriptedControls, MoveHoldsTheJoystickThenReleasesIt) {
  // Screen size and UI system are set up before the scene with the joystick is loaded.
  Input::SetScreenSize(1280, 720);
  UISystem ui(world);
  Load("controls.scene.json");
  MoveJoystick* stick = world.FindFirst<MoveJoystick>();
  ASSERT_NE(stick, nullptr);
  Vector3 start = player->transform().position();
  // Half a second is 30 frames. The deflection of 2 counts as 1, so the player covers walkSpeed *
  // 0.5 and not twice that.
  EXPECT_EQ(Run("move 2 0 0.5"), 30);
  EXPECT_EQ(stick->output(), Vector2::Zero());
  EXPECT_NEAR(player->transform().position().x - start.x, player->walkSpeed * 0.5f, 0.02f)
      << "clamped to full deflection";
}

TEST_F(ScriptedControls, LookThroughThePadOrStraightToTheController) {
  Load("room.scene.json");
  Run("look 40 0");
  Tick();
  EXPECT_NEAR(player->transform().localEulerAngles().y, 40 * 0.1f * player->xSensitivity, 1e-3f);
}

TEST_F(ScriptedControls, TeleportWarpsAndTurns) {
  Load("room.scene.json");
  Run("teleport 2 0 1 90");
  EXPECT_EQ(player->transform().position(), (Vector3{2, 0, 1}));
  EXPECT_NEAR(player->transform().localEulerAngles().y, 90.0f, 1e-3f);
  // Without a fourth value the facing stays as it was, so the 90 degrees from the first teleport
  // must remain. The frame after it shows that the player's own movement does not undo the warp.
  Run("teleport -2 0 -1");
  Tick();
  EXPECT_NEAR(player->transform().position().x, -2.0f, 1e-3f);
  EXPECT_NEAR(player->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ScriptedControls, KeyDownAndUp) {
  Input::Install(world);
  // The key stays down after the step has finished, until a separate step lets it go.
  Run("key W down");
  Tick();
  EXPECT_TRUE(Input::GetKey("W"));
  Run("key W up");
  Tick();
  EXPECT_FALSE(Input::GetKey("W"));
}

TEST_F(ScriptedControls, StepsWithoutAPlayerFailButFinish) {
  for (const char* line : {"move 1 0 1", "look 1 1", "teleport 0 0 0"}) {
    // No scene is loaded here, so there is no player. Passing a string turns off Run's own check
    // for an empty message, and 0 frames means the step gave up at once instead of waiting.
    std::string failure;
    EXPECT_EQ(Run(line, &failure), 0) << line;
    EXPECT_NE(failure.find("no "), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace tv::test
