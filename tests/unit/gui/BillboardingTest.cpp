/*
 * Puts a billboard and some cameras into a world, ticks it and compares the billboard's rotation
 * with angles worked out by hand. The direction faced runs from the camera to the billboard, so
 * the object's forward axis points away from the viewer. Two tables cover directions, frozen axes,
 * an added rotation and writing in world or local space. The single tests cover which camera is
 * chosen and what happens when it is disabled, destroyed or absent. Cameras are created before the
 * first tick, because the billboard keeps the one it finds at its start.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/Billboarding.h"
#include "GuiTestUtil.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"

using namespace tv;
using tv::test::GuiTest;

namespace {

// Tagged as main camera unless told otherwise; the untagged form serves as a camera that must not
// be chosen.
Camera& MakeCamera(World& world, const std::string& name, Vector3 position, bool tagged = true) {
  GameObject& o = world.CreateObject(name);
  if (tagged) o.tag = Camera::MAIN_CAMERA_TAG;
  o.transform().SetPosition(position);
  return o.AddComponent<Camera>();
}

void ExpectRotation(Quaternion actual, Vector3 expectedEuler, const char* what) {
  // Measures the angle between the rotations instead of comparing Euler angles, because different
  // triples can mean the same rotation: a pitch of -45 may be read back as 315.
  EXPECT_LT(Quaternion::Angle(actual, Quaternion::Euler(expectedEuler)), 0.05f)
      << what << ": got " << actual.EulerAngles().x << ", " << actual.EulerAngles().y << ", "
      << actual.EulerAngles().z;
}

struct FacingCase {
  const char* name;
  Vector3 billboard;
  // Set before the first tick. A frozen axis has to keep its value from here.
  Vector3 initialEuler;
  bool freezeX, freezeY, freezeZ;
  // Applied on top of the facing rotation: facing yaw 90 plus an extra 90 gives 180.
  Vector3 extra;
  Vector3 expectedEuler;  // world rotation
};

class Facing : public GuiTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, TurnsItsFrontAwayFromTheMainCamera) {
  const FacingCase& c = GetParam();
  // With the camera at the origin, the billboard's position is itself the direction to face. (5,
  // 0, 0) gives yaw 90, and (0, 5, 5) gives pitch -45, a negative pitch looking up.
  MakeCamera(world, "camera", {0, 0, 0});
  GameObject& o = world.CreateObject("sign");
  o.transform().SetPosition(c.billboard);
  o.transform().SetLocalEulerAngles(c.initialEuler);
  Billboarding& b = o.AddComponent<Billboarding>();
  b.freezeRotationX = c.freezeX;
  b.freezeRotationY = c.freezeY;
  b.freezeRotationZ = c.freezeZ;
  b.eulerRotation = c.extra;
  world.Tick(1.0f / 60);
  ExpectRotation(o.transform().rotation(), c.expectedEuler, c.name);
}

// The frozen rows reuse the positions of the free ones to show the difference: at (0, 5, 5) the
// free pitch is -45, and the frozen one stays at its initial 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Facing,
    ::testing::Values(FacingCase{"Ahead", {0, 0, 5}, {}, false, false, false, {}, {0, 0, 0}},
                      FacingCase{"Right", {5, 0, 0}, {}, false, false, false, {}, {0, 90, 0}},
                      FacingCase{"Behind", {0, 0, -5}, {}, false, false, false, {}, {0, 180, 0}},
                      FacingCase{"Above", {0, 5, 5}, {}, false, false, false, {}, {-45, 0, 0}},
                      FacingCase{"FreezeX", {0, 5, 5}, {10, 0, 0}, true, false, false, {}, {10, 0, 0}},
                      FacingCase{"FreezeY", {5, 0, 0}, {0, 30, 0}, false, true, false, {}, {0, 30, 0}},
                      FacingCase{"FreezeZ", {5, 0, 0}, {0, 0, 20}, false, false, true, {}, {0, 90, 20}},
                      FacingCase{"AllFrozenKeepsInitial", {3, 4, 5}, {10, 20, 30}, true, true, true, {}, {10, 20, 30}},
                      FacingCase{"ExtraRotationAdded", {0, 0, 5}, {}, false, false, false, {0, 0, 15}, {0, 0, 15}},
                      FacingCase{"ExtraAfterFacing", {5, 0, 0}, {}, false, false, false, {0, 90, 0}, {0, 180, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpaceCase {
  const char* name;
  bool useLocal;
  Vector3 expectedWorldEuler;
};

class RotationSpace : public GuiTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(RotationSpace, WritesLocalOrWorldRotation) {
  MakeCamera(world, "camera", {0, 0, 0});
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  GameObject& o = world.CreateObject("sign", &parent.transform());
  o.transform().SetLocalPosition({0, 0, 5});  // world (5, 0, 0): facing is yaw 90
  // The parent is turned by yaw 90, so the two modes end at different world rotations.
  o.AddComponent<Billboarding>().useLocalRotation = GetParam().useLocal;
  world.Tick(1.0f / 60);
  ExpectRotation(o.transform().rotation(), GetParam().expectedWorldEuler, GetParam().name);
}

// The facing yaw is 90. Written as world rotation it stays 90; written as local rotation the
// parent's 90 is added, which makes 180.
INSTANTIATE_TEST_SUITE_P(Cases, RotationSpace,
                         ::testing::Values(SpaceCase{"World", false, {0, 90, 0}},
                                           SpaceCase{"LocalUnderATurnedParent", true, {0, 180, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, BillboardFacesTheEnabledMainCameraOnly) {
  // Each camera would give a different yaw: this one 180, the untagged one 0 and the proper one
  // 90. The final angle therefore also proves which was used.
  Camera& off = MakeCamera(world, "off", {0, 0, 10});
  off.SetEnabled(false);
  MakeCamera(world, "untagged", {0, 0, -10}, false);
  MakeCamera(world, "main", {-5, 0, 0});
  GameObject& o = world.CreateObject("sign");
  Billboarding& b = o.AddComponent<Billboarding>();
  world.Tick(1.0f / 60);
  // Fatal, because the next line dereferences the camera.
  ASSERT_TRUE(b.camera);
  EXPECT_EQ(&b.camera->gameObject(), world.FindObject("main"));
  ExpectRotation(o.transform().rotation(), {0, 90, 0}, "faces away from (-5, 0, 0)");
}

TEST_F(GuiTest, BillboardKeepsItsCameraFromStart) {
  Camera& first = MakeCamera(world, "first", {-5, 0, 0});
  GameObject& o = world.CreateObject("sign");
  o.AddComponent<Billboarding>();
  world.Tick(1.0f / 60);
  first.SetEnabled(false);
  MakeCamera(world, "second", {0, 0, -5});
  // From the first camera the direction is now (5, 0, 1), a yaw of about 79. From the second it
  // would be straight ahead with yaw 0, so a switch of cameras would show.
  o.transform().SetPosition({0, 0, 1});
  world.Tick(1.0f / 60);
  // Still facing away from the first camera's position.
  const Vector3 away = Vector3{0, 0, 1} - Vector3{-5, 0, 0};
  EXPECT_LT(Quaternion::Angle(o.transform().rotation(), Quaternion::LookRotation(away)), 0.05f);
}

TEST_F(GuiTest, BillboardWhoseCameraIsDestroyedKeepsItsLastRotation) {
  Camera& cam = MakeCamera(world, "camera", {-5, 0, 0});
  GameObject& o = world.CreateObject("sign");
  o.AddComponent<Billboarding>();
  world.Tick(1.0f / 60);
  const Quaternion before = o.transform().rotation();
  world.Destroy(cam.gameObject());
  // This tick lets the destruction go through before the billboard is moved.
  world.Tick(1.0f / 60);
  // A billboard still following the old camera position would turn after this move.
  o.transform().SetPosition({0, 5, 5});
  world.Tick(1.0f / 60);
  EXPECT_LT(Quaternion::Angle(o.transform().rotation(), before), 1e-3f);
}

TEST_F(GuiTest, BillboardWithoutMainCameraNeverTurns) {
  MakeCamera(world, "untagged", {-5, 0, 0}, false);
  GameObject& o = world.CreateObject("sign");
  // A starting yaw that the untagged camera could not produce, as facing away from it would give
  // 90.
  o.transform().SetLocalEulerAngles({0, 45, 0});
  Billboarding& b = o.AddComponent<Billboarding>();
  world.Tick(1.0f / 60);
  EXPECT_FALSE(b.camera);
  ExpectRotation(o.transform().rotation(), {0, 45, 0}, "unchanged");
}

}  // namespace
