// Bad sizes and poses never reach Bullet: one log line, a safe fallback, and
// the world keeps working.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {
namespace {

// Collects log lines for as long as the object lives. The logger is given the address of the
// member, so the object must stay where it is, and the destructor detaches it before the vector
// goes away. Declared after the world, it is destroyed first and does not see what the world logs
// on its way out.
struct Captured {
  Captured() { log::SetCapture(&lines); }
  ~Captured() { log::SetCapture(nullptr); }
  std::vector<std::string> lines;
};

// One row of the table: how to add a body and what should be logged. The function wrapper accepts
// lambdas that take the description by reference as well as those that take a copy to alter it.
struct SizeCase {
  std::string name;
  std::function<BodyId(PhysicsWorld&, const BodyDesc&)> add;
  std::string logged;  // a word of the one line expected; "" = no line
};

// NaN compares false with any number, so a test such as size <= 0 would let it through.
const float NaN = std::nanf("");

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
const std::vector<SizeCase> SIZES = {
    {"GoodBox", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddBox({1, 1, 1}, d); }, ""},
    {"ZeroBox", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddBox({0, 1, 1}, d); }, "half extents"},
    {"NegativeBox", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddBox({-1, -2, 1}, d); }, "half extents"},
    {"NaNBox", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddBox({NaN, 1, 1}, d); }, "half extents"},
    {"ZeroSphere", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddSphere(0, d); }, "radius"},
    {"NegativeSphere", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddSphere(-3, d); }, "radius"},
    {"InfiniteSphere", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddSphere(INFINITY, d); }, "radius"},
    {"ZeroCapsule", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddCapsule(0, 0, d); }, "capsule"},
    {"CapsuleShorterThanItsWidth", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddCapsule(1, 1, d); },
     "capsule"},
    {"ZeroScale",
     [](PhysicsWorld& w, BodyDesc d) {
       d.scale = {1, 0, 1};
       return w.AddBox({1, 1, 1}, d);
     },
     "scale"},
    {"NegativeScaleIsMirroredSilently",
     [](PhysicsWorld& w, BodyDesc d) {
       // A mirrored scale is valid input, so it must not log anything.
       d.scale = {-1, 1, 1};
       return w.AddBox({1, 1, 1}, d);
     },
     ""},
    {"LayerOutOfRange",
     [](PhysicsWorld& w, BodyDesc d) {
       d.layer = 40;
       return w.AddBox({1, 1, 1}, d);
     },
     "layer"},
    {"NaNPosition",
     [](PhysicsWorld& w, BodyDesc d) {
       d.position = {NaN, 0, 0};
       return w.AddBox({1, 1, 1}, d);
     },
     "position"},
    {"ZeroRotationMeansNone",
     [](PhysicsWorld& w, BodyDesc d) {
       d.rotation = {0, 0, 0, 0};
       return w.AddBox({1, 1, 1}, d);
     },
     ""},
    {"MeshIndexOutOfRange",
     [](PhysicsWorld& w, const BodyDesc& d) {
       // There are three vertices, so 0, 1, 2 is a good triangle and the index 9 makes the second
       // one invalid. Only that one is dropped.
       return w.AddStaticMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 1, 2, 0, 1, 9}, d);
     },
     "dropped 1"},
    {"MeshTrailingIndices",
     [](PhysicsWorld& w, const BodyDesc& d) {
       // Four indices make one whole triangle with one index left over.
       return w.AddStaticMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 1, 2, 0}, d);
     },
     "trailing"},
};

class BodySizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BodySizeTest, ClampedWithOneLogLineAndStillUsable) {
  const SizeCase& c = GetParam();
  PhysicsWorld world;
  // Capturing starts once the world exists, so the count covers only what adding the body logs.
  Captured log;
  BodyDesc d;
  d.position = {0, 0, 5};
  BodyId id = c.add(world, d);
  // Bad input still yields a real body, so callers need no separate failure path.
  ASSERT_NE(id, NO_BODY);
  // An empty word needs its own branch, because searching for it would match any line. The front()
  // call runs only if the check fails, and then there is a line to show.
  if (c.logged.empty()) {
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  } else {
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
  }
  // Queries and steps go on working with the corrected body.
  world.RayCast({0, 0, 0}, {0, 0, 1}, 100);
  world.Step(1.0f / 60.0f);
  EXPECT_TRUE(world.Exists(id));
}

INSTANTIATE_TEST_SUITE_P(Table, BodySizeTest, ::testing::ValuesIn(SIZES),
                         [](const auto& info) { return info.param.name; });

TEST(BadInput, ZeroSizedBoxIsRaisedToTheMinimumNotDropped) {
  PhysicsWorld world;
  Captured log;
  BodyDesc d;
  d.position = {0, 0, 5};
  BodyId id = world.AddBox({1, 1, 0}, d);
  auto hit = world.RayCast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, id);
  // The zero half extent along z is raised to the minimum, so the near face lies that far in front
  // of the centre at 5. A dropped box would leave the ray with nothing to hit.
  EXPECT_NEAR(hit->distance, 5.0f - MIN_COLLIDER_SIZE, 1e-3f);
}

TEST(BadInput, MeshWithoutTrianglesCollidesWithNothing) {
  PhysicsWorld world;
  Captured log;
  BodyDesc d;
  d.position = {0, 0, 5};
  BodyId id = world.AddStaticMesh({}, {0, 1, 2}, d);
  EXPECT_NE(id, NO_BODY);
  EXPECT_EQ(log.lines.size(), 2u);  // the dropped triangle, then the empty mesh
  EXPECT_FALSE(world.RayCast({0, 0, 0}, {0, 0, 1}, 100).has_value());
  CharacterBodyDesc c;
  c.position = {0, 0, 5};
  // The character starts at the position of the empty mesh, so both the move and the step run with
  // that shape in the world.
  world.AddCharacter(c)->Move({1, 0, 0}, 0.1f);
  world.Step(0.1f);
}

// Several wrong fields are corrected together and reported in a single line. The height of -1
// becomes twice the corrected radius, the least a capsule can have, a NaN step height becomes 0,
// and a slope limit of 120 is cut to 85.
TEST(BadInput, CharacterSizesAreCorrectedWithOneLine) {
  PhysicsWorld world;
  Captured log;
  CharacterBodyDesc c;
  c.radius = 0;
  c.height = -1;
  c.stepHeight = NaN;
  c.slopeLimitDegrees = 120;
  c.skinWidth = 0;
  CharacterBody* body = world.AddCharacter(c);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("character"), std::string::npos);
  EXPECT_EQ(body->Desc().radius, MIN_COLLIDER_SIZE);
  EXPECT_EQ(body->Desc().height, 2 * MIN_COLLIDER_SIZE);
  EXPECT_EQ(body->Desc().stepHeight, 0.0f);
  EXPECT_EQ(body->Desc().slopeLimitDegrees, 85.0f);
  body->Move({1, 0, 0}, 1.0f / 60.0f);
}

TEST(BadInput, NonFinitePoseIsRefusedAndTheOldOneKept) {
  PhysicsWorld world;
  BodyDesc d;
  d.position = {0, 0, 5};
  BodyId id = world.AddBox({0.5f, 0.5f, 0.5f}, d);
  Captured log;
  // Each call spoils one part only: position, then rotation, then scale. The last two carry a
  // valid position of zero, yet the body stays at z = 5, so a pose is taken whole or not at all.
  world.SetPose(id, {0, NaN, 0}, Quaternion::Identity(), Vector3::One());
  world.SetPose(id, {0, 0, 0}, {NaN, 0, 0, 1}, Vector3::One());
  world.SetPose(id, {0, 0, 0}, Quaternion::Identity(), {1, INFINITY, 1});
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(world.Position(id), (Vector3{0, 0, 5}));
  auto hit = world.RayCast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit.has_value());
  // The ray checks the collider as well as the stored position: 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST(BadInput, ZeroScaleThroughSetPoseLogsOncePerBody) {
  PhysicsWorld world;
  BodyId id = world.AddBox({0.5f, 0.5f, 0.5f}, {});
  Captured log;
  // The position changes on each pass while the scale stays bad. An object that sends such a pose
  // each frame must not flood the log.
  for (int i = 0; i < 5; ++i) world.SetPose(id, {0, 0, float(i)}, Quaternion::Identity(), {0, 1, 1});
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(BadInput, UnknownIdsAreLoggedAndIgnored) {
  PhysicsWorld world;
  BodyId id = world.AddBox({0.5f, 0.5f, 0.5f}, {});
  // Removing the body leaves an id that was once valid, which is how a stale handle reaches the
  // calls below.
  world.Remove(id);
  Captured log;
  world.SetPose(id, {1, 1, 1}, Quaternion::Identity(), Vector3::One());
  world.SetEnabled(id, false);
  world.Remove(id);
  world.SetTag(id, "x");
  world.SetLayer(NO_BODY, 1);
  // One line for each of the five writes, NO_BODY included. The queries below fall back to false,
  // an empty tag or null.
  EXPECT_EQ(log.lines.size(), 5u);
  EXPECT_FALSE(world.Exists(id));
  EXPECT_FALSE(world.IsEnabled(id));
  EXPECT_EQ(world.Tag(id), "");
  EXPECT_EQ(world.FindCharacter(id), nullptr);
  EXPECT_TRUE(world.Step(0.0f).empty());
}

}  // namespace
}  // namespace tv
