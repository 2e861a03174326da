// Bad collider data never crashes: sizes are raised to the minimum with one
// warning naming the component and its object, the fields keep what the
// data said, and the collider still exists (a ray finds it).
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsComponentTestUtil.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace tv::test {
namespace {

// One row of bad data. The test demands exactly one log line, so a row may not trigger a second,
// unrelated warning.
struct BadCase {
  const char* name;
  const char* component;  // scene JSON of the one component on object "Bad" at the origin
  const char* warning;    // expected in the single warning line
  bool hitFromAbove;      // a ray down through the origin still finds it
};

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test.
class BadColliderData : public PhysicsComponentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadColliderData, ClampedAndLoggedOnce) {
  const BadCase& c = GetParam();
  // The component text is pasted in unchanged, so each row must hold one complete JSON object.
  std::string text = std::string(R"({"objects":[{"name":"Bad","components":[)") + c.component + "]}]}";
  Scene& scene = world.CreateScene("bad", "", -1, SceneState::Building);
  const Status built = BuildSceneFromJson(world, scene, json::parse(text), "bad", "");
  // Bad sizes are not a load error: the scene has to build, and the collider deals with the values
  // later.
  ASSERT_TRUE(built.ok()) << built.error();
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  world.GoLive(scene);
  // Several frames, so a warning repeated each frame would show up as extra lines.
  Tick(3);
  log::SetCapture(nullptr);
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  // Searches for a part of the line, so a row may give only the start of its warning, as the
  // capsule row does.
  EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
  // From y = 5 down 10 units, so the ray passes through the origin and would find even a collider
  // shrunk to the minimum size there.
  auto hit = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10);
  EXPECT_EQ(hit.has_value(), c.hitFromAbove);
  if (hit) {
    EXPECT_EQ(hit->gameObject->name, "Bad");
  }
}

// In the bad index row the ten indices make three triangles and one left over: 0,2,1 is good,
// 0,1,7 and -1,0,1 name missing vertices, and the last 2 is incomplete. The good triangle still
// catches the ray. In the last row two indices make no triangle at all, so it alone expects no
// hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadColliderData,
    ::testing::Values(
        BadCase{"BoxZeroAndNegative", R"({"type":"BoxCollider","size":[0,-1,2]})",
                "BoxCollider on 'Bad': size (0, -1, 2) is not positive; using (0.002, 0.002, 2)", true},
        BadCase{"SphereNegativeRadius", R"({"type":"SphereCollider","radius":-3})",
                "SphereCollider on 'Bad': radius -3 is not positive; using 0.001", true},
        BadCase{"CapsuleZeroHeight", R"({"type":"CapsuleCollider","radius":0.5,"height":0})",
                "CapsuleCollider on 'Bad': radius 0.5 or height 0 is not positive", true},
        BadCase{"MeshBoxNegative", R"({"type":"MeshCollider","kind":"Box","size":[1,-1,1]})",
                "MeshCollider on 'Bad': box size (1, -1, 1) is not positive", true},
        BadCase{"MeshCylinderSegments", R"({"type":"MeshCollider","kind":"Cylinder","segments":1})",
                "MeshCollider on 'Bad': segments 1 out of range; using 3", true},
        BadCase{"MeshVerticesBadIndex",
                R"({"type":"MeshCollider","kind":"Vertices","vertices":[[-1,0,-1],[1,0,-1],[0,0,1]],
                    "indices":[0,2,1,0,1,7,-1,0,1,2]})",
                "MeshCollider on 'Bad': 2 triangle(s) naming a missing vertex dropped; a trailing incomplete "
                "triangle dropped",
                true},
        BadCase{"MeshVerticesNothingLeft",
                R"({"type":"MeshCollider","kind":"Vertices","vertices":[[0,0,0]],"indices":[0,0]})",
                "MeshCollider on 'Bad': a trailing incomplete triangle dropped; no triangle left, it collides with "
                "nothing",
                false}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_F(PhysicsComponentTest, BadSizeSetFromCodeWarnsOncePerChange) {
  GameObject& go = world.CreateObject("Crate");
  auto& box = go.AddComponent<BoxCollider>();
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  // The collider already exists with its default size, so the single line comes from this change
  // and not from creation.
  box.size = {1, 0, 1};
  Tick(5);
  EXPECT_EQ(lines.size(), 1u) << Joined(lines);
  // A good size adds no line, so the count stays at one through both changes.
  box.size = {1, 1, 1};
  Tick(5);
  log::SetCapture(nullptr);
  EXPECT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_EQ(box.size, (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

TEST_F(PhysicsComponentTest, EmptyMeshGetsItsBodyOnceItHasTriangles) {
  GameObject& go = world.CreateObject("Floor");
  std::vector<std::string> lines;
  // Capture starts before the component is added, so warnings from its creation would be counted
  // too.
  log::SetCapture(&lines);
  auto& mesh = go.AddComponent<MeshCollider>();
  mesh.kind = MeshColliderKind::Vertices;
  Tick(3);
  EXPECT_EQ(lines.size(), 1u) << Joined(lines);
  // With no vertices and no indices there is nothing to collide with, so no body is made and the
  // id stays NO_BODY.
  EXPECT_EQ(mesh.bodyId(), NO_BODY);
  mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
  mesh.indices = {0, 2, 1};
  // The fields are plain data written from outside; the next frame must notice the new triangle
  // and make the body, without another warning.
  Tick();
  log::SetCapture(nullptr);
  EXPECT_EQ(lines.size(), 1u) << Joined(lines);
  auto hit = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &mesh);
  mesh.SetEnabled(false);
  // No frame runs between disabling and the ray, so the collider has to leave the queries at once.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10).has_value());
}

}  // namespace
}  // namespace tv::test
