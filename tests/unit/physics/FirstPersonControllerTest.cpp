// The first-person controller in the room fixture (loaded with the scene
// loader): walking against walls, up the step and the ramp, controls off,
// looking and re-initialising the look.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsComponentTestUtil.h"
#include "platform/engine/SceneManager.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/BoxCollider.h"

namespace tv::test {
namespace {

// Drives a first-person controller through scripted input and checks where its feet, yaw and
// camera pitch end up. Room tests load the scene afresh, give the player a pose or input, step the
// world with Tick at 1/60 s a frame, then read the transforms back. Input set from code shows in
// the transforms only after a Tick, whereas Warp is visible at once. The last test needs no scene
// and builds its player in the bare harness world.
const std::string ROOM = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/physics/room.scene.json";

class RoomTest : public PhysicsComponentTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may use player without a
  // null check. The harness constructor has already registered the component types by this point.
  void SetUp() override {
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(ROOM, "room", -1);
    ASSERT_TRUE(scene.ok()) << scene.error();
    player = world.FindFirst<FirstPersonController>();
    ASSERT_NE(player, nullptr);
  }
  Vector3 Feet() const { return player->transform().position(); }
  float Yaw() const { return player->transform().localEulerAngles().y; }
  Transform& CameraTransform() const { return player->playerCamera()->transform(); }
  FirstPersonController* player = nullptr;
};

TEST_F(RoomTest, LoadsWithItsCameraAndStandsOnTheFloor) {
  ASSERT_NE(player->playerCamera(), nullptr);
  EXPECT_EQ(player->playerCamera()->gameObject().name, "PlayerCamera");
  EXPECT_EQ(Camera::main(), player->playerCamera());
  Tick(30);
  EXPECT_TRUE(player->isGrounded());
  EXPECT_NEAR(Feet().y, 0.0f, 0.03f);
}

// Yaw is in degrees and 0 faces +z; move.x strafes and move.y walks forward. The expected values
// follow from 3 m/s: half a second from z -4.5 ends at -3.0, and a full diagonal covers 3 /
// sqrt(2) = 2.12 m on each axis.
struct WalkCase {
  const char* name;
  Vector3 start;  // feet
  float yaw;
  Vector2 move;
  float seconds;
  Vector3 expected;  // feet afterwards
  float tolerance;
};

class Walking : public RoomTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walking, EndsWhereExpected) {
  const WalkCase& c = GetParam();
  player->Warp(c.start, c.yaw);
  Tick();
  player->SetMoveInput(c.move);
  // Rounds instead of truncating, because dividing by a float DT can land just under the whole
  // frame count and drop a frame; 0.8 s must give 48.
  Tick(static_cast<int>(std::lround(c.seconds / DT)));
  Vector3 feet = Feet();
  EXPECT_NEAR(feet.x, c.expected.x, c.tolerance);
  EXPECT_NEAR(feet.y, c.expected.y, c.tolerance);
  EXPECT_NEAR(feet.z, c.expected.z, c.tolerance);
}

// Walls' inner faces at +-5; the capsule's radius 0.35 (plus a 0.01 skin)
// keeps the feet 0.36 away. Step top 0.2 (x 2..4, z -4..-2); ramp rises 1 m
// over z 0..3 (x -4..-2), then the landing at y 1 up to z 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walking,
    ::testing::Values(WalkCase{"ForwardIntoTheNorthWall", {0, 0, 3}, 0, {0, 1}, 2.0f, {0, 0, 4.64f}, 0.03f},
                      WalkCase{"StrafeRightIntoTheEastWall", {0, 0, 0}, 0, {1, 0}, 2.5f, {4.64f, 0, 0}, 0.03f},
                      WalkCase{"YawTurnsTheWalk", {0, 0, 0}, 90, {0, 1}, 2.5f, {4.64f, 0, 0}, 0.03f},
                      WalkCase{"DiagonalIsNotFaster", {0, 0, 0}, 0, {1, 1}, 1.0f, {2.12f, 0, 2.12f}, 0.05f},
                      // Touches the wall at x = 0.95 after 0.63 s, then slides at up to 1.5 m/s.
                      WalkCase{"SlidesAlongTheWallAtAnAngle", {0, 0, 3}, 30, {0, 1}, 2.0f, {2.8f, 0, 4.64f}, 0.2f},
                      WalkCase{"UpTheStep", {3, 0, -4.5f}, 0, {0, 1}, 0.5f, {3, 0.2f, -3.0f}, 0.05f},
                      WalkCase{"UpTheRampOntoTheLanding", {-3, 0, -1}, 0, {0, 1}, 2.0f, {-3, 1.0f, 4.64f}, 0.05f},
                      WalkCase{"HalfWayUpTheRamp", {-3, 0, -1}, 0, {0, 1}, 0.8f, {-3, 0.47f, 1.4f}, 0.12f}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST_F(RoomTest, WalkingThroughThePlateSetsItOffOnce) {
  GameObject* plate = world.FindObject("Plate");
  ASSERT_NE(plate, nullptr);
  plate->AddComponent<TriggerRecorder>();
  player->Warp({0, 0, -3}, 0);
  player->SetMoveInput({0, 1});
  // 150 frames at 3 m/s cover 7.5 m, from z -3 to 4.5, which stops short of the north wall. The
  // exact string below also fails on a repeated enter or exit.
  Tick(150);
  EXPECT_EQ(Events(), "Plate.enter Player, Plate.exit Player");
}

TEST_F(RoomTest, ControlsOffIgnoreInputButGravityStillPulls) {
  player->Warp({0, 2, 0}, 0);
  player->SetControlsEnabled(false);
  player->SetMoveInput({1, 1});
  player->AddLookInput({10, 10});
  Input::SetVirtualAxis("Horizontal", 1);
  Input::SetVirtualAxis("Look X", 5);
  Tick(60);
  EXPECT_NEAR(Feet().x, 0.0f, 1e-4f);
  EXPECT_NEAR(Feet().z, 0.0f, 1e-4f);
  EXPECT_NEAR(Feet().y, 0.0f, 0.03f) << "fell to the floor";
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
  EXPECT_NE(player->bodyId(), NO_BODY);
  // Back on: the axes move it again, the dropped code input does not.
  Input::SetVirtualAxis("Look X", 0);
  // The horizontal axis is still 1, so 30 frames give 0.5 s * 3 m/s = 1.5 m along +x. A surviving
  // {1, 1} move would show up in z, and a surviving look would turn the walk.
  player->SetControlsEnabled(true);
  Tick(30);
  EXPECT_NEAR(Feet().x, 1.5f, 0.05f);
  EXPECT_NEAR(Feet().z, 0.0f, 1e-3f);
}

TEST_F(RoomTest, DisabledComponentMeansControlsOffToo) {
  player->Warp({0, 0, 0}, 0);
  player->SetEnabled(false);
  Input::SetVirtualAxis("Vertical", 1);
  Tick(30);
  EXPECT_NEAR(Feet().z, 0.0f, 1e-4f);
  EXPECT_FALSE(player->ControlsActive());
}

TEST_F(RoomTest, LookTurnsBodyAndCameraAndClampsPitch) {
  Tick();
  player->AddLookInput({10, 5});  // sensitivity 2: yaw +20, pitch -10 (up)
  Tick();
  EXPECT_NEAR(Yaw(), 20.0f, 1e-3f);
  // DeltaAngle brings the angle into the signed range, so a pitch stored as 350 compares as -10.
  EXPECT_NEAR(DeltaAngle(0, CameraTransform().localEulerAngles().x), -10.0f, 1e-3f);
  // At sensitivity 2 this asks for 400 degrees downwards, far past the limit; the 800 degrees
  // upwards that follow then reach the opposite one.
  player->AddLookInput({0, -200});
  Tick();
  EXPECT_NEAR(DeltaAngle(0, CameraTransform().localEulerAngles().x), player->maximumPitch, 1e-2f);
  player->AddLookInput({0, 400});
  Tick();
  EXPECT_NEAR(DeltaAngle(0, CameraTransform().localEulerAngles().x), player->minimumPitch, 1e-2f);
  EXPECT_NEAR(CameraTransform().localEulerAngles().y, 0.0f, 1e-3f) << "yaw stays on the body";
}

TEST_F(RoomTest, InvertLookTurnsPitchTheOtherWayAndLeavesYaw) {
  player->invertLook = true;
  Tick();
  player->AddLookInput({10, 5});
  Tick();
  EXPECT_NEAR(Yaw(), 20.0f, 1e-3f);
  EXPECT_NEAR(DeltaAngle(0, CameraTransform().localEulerAngles().x), 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(player->ySensitivity, 2.0f) << "separate from the sensitivity";
}

// A checkpoint placement turns the body and levels the camera from code.
void PlaceAtCheckpoint(FirstPersonController& p) {
  // Writes the transforms directly, so the look targets the controller holds still carry the
  // earlier view.
  p.transform().SetPositionAndRotation({1, 0, 1}, Quaternion::Euler(0, 90, 0));
  p.playerCamera()->transform().SetLocalRotation(Quaternion::Identity());
}

// The controller writes its own yaw and pitch targets to the transforms every frame, so the 90
// degree turn lasts only until the next Tick and the view returns to 20 and -10.
TEST_F(RoomTest, WithoutReInitTheOldLookTargetsComeBack) {
  player->AddLookInput({10, 5});
  Tick();
  PlaceAtCheckpoint(*player);
  Tick();
  EXPECT_NEAR(Yaw(), 20.0f, 1e-3f);
  EXPECT_NEAR(DeltaAngle(0, CameraTransform().localEulerAngles().x), -10.0f, 1e-3f);
}

// ReInitMouseLook takes the current pose as the new look targets and sets both sensitivities to
// 0.5. The view then holds over several frames, and a look of 4 adds 2 degrees to the 90.
TEST_F(RoomTest, ReInitMouseLookKeepsTheView) {
  player->AddLookInput({10, 5});
  Tick();
  PlaceAtCheckpoint(*player);
  player->ReInitMouseLook();
  EXPECT_FLOAT_EQ(player->xSensitivity, 0.5f);
  EXPECT_FLOAT_EQ(player->ySensitivity, 0.5f);
  Tick(5);
  EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
  EXPECT_NEAR(DeltaAngle(0, CameraTransform().localEulerAngles().x), 0.0f, 1e-3f);
  EXPECT_NEAR(Feet().x, 1.0f, 1e-3f) << "the placement warped the body";
  player->AddLookInput({4, 0});  // sensitivity 0.5 now
  Tick();
  EXPECT_NEAR(Yaw(), 92.0f, 1e-3f);
}

TEST_F(RoomTest, WarpZeroesVelocity) {
  player->Warp({0, 2.5f, 0}, 0);
  Tick(20);
  ASSERT_LT(player->velocity().y, -1.0f);
  player->Warp({0, 2.5f, 0}, 45);
  // No Tick comes between the warp and these checks, so both velocity and yaw must change within
  // the call itself.
  EXPECT_EQ(player->velocity(), Vector3::Zero());
  EXPECT_NEAR(Yaw(), 45.0f, 1e-3f);
}

// MakePlayer adds the component while the object is inactive and then activates it; the camera
// must exist by the time it returns, without a Tick.
TEST_F(PhysicsComponentTest, ControllerWithoutCameraMakesOne) {
  FirstPersonController& p = MakePlayer({0, 0, 0});
  Camera* camera = p.playerCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().tag, "MainCamera");
  EXPECT_EQ(camera->transform().parent(), &p.transform());
  EXPECT_NEAR(camera->transform().localPosition().y, p.cameraHeight, 1e-6f);
}

}  // namespace
}  // namespace tv::test
