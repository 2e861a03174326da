// Ray casts: the nearest blocking collider, with triggers, disabled bodies,
// masked layers and the ignored body left out.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {
namespace {

// Along +z from the origin: trigger T at 2, box A (layer 3) at 5, the
// character C at 8, box B (layer 0) at 11. Boxes and T have half size 0.5.
struct Line {
  // One descriptor is reused for all three boxes, so the order of the assignments matters:
  // isTrigger is cleared before A is added, and the layer goes back to 0 before B.
  Line() {
    BodyDesc d;
    d.isTrigger = true;
    d.position = {0, 0, 2};
    T = world.AddBox({0.5f, 0.5f, 0.5f}, d);
    d.isTrigger = false;
    d.position = {0, 0, 5};
    d.layer = 3;
    A = world.AddBox({0.5f, 0.5f, 0.5f}, d);
    d.position = {0, 0, 11};
    d.layer = 0;
    B = world.AddBox({0.5f, 0.5f, 0.5f}, d);
    CharacterBodyDesc c;
    c.position = {0, 0, 8};
    c.layer = 6;
    c.gravity = 0.0f;
    C = world.AddCharacter(c)->Id();
    names = {{T, "T"}, {A, "A"}, {B, "B"}, {C, "C"}};
  }
  PhysicsWorld world;
  BodyId T, A, B, C;
  std::map<BodyId, std::string> names;
};

// The ignored body is given as a function because ids exist only once a Line has been built. The
// distance is compared only when a hit is expected.
struct RayCase {
  std::string name;
  std::function<void(Line&)> setup;
  LayerMask mask;
  std::function<BodyId(const Line&)> ignore;
  float maxDistance;
  std::string expected;  // "" = no hit
  float distance;
};

BodyId NoIgnore(const Line&) { return NO_BODY; }
void NoSetup(Line&) {}

// Distances run to the near face: A gives 5 - 0.5 = 4.5 and B gives 11 - 0.5 = 10.5, while the
// character's surface lies 0.3 before its centre, at 7.7. Scaling A by 4 along z makes its half
// depth 2, so its face moves to 3.0.
const std::vector<RayCase> CASES = {
    {"NearestNonTrigger", NoSetup, ALL_LAYERS, NoIgnore, 100, "A", 4.5f},
    {"MaskSkipsALayer", NoSetup, ALL_LAYERS & ~(1u << 3), NoIgnore, 100, "C", 7.7f},
    {"MaskSkipsTwoLayers", NoSetup, (1u << 0), NoIgnore, 100, "B", 10.5f},
    {"EmptyMaskHitsNothing", NoSetup, 0, NoIgnore, 100, "", 0},
    {"DisabledBodyIsSkipped", [](Line& l) { l.world.SetEnabled(l.A, false); }, ALL_LAYERS, NoIgnore, 100, "C", 7.7f},
    {"ReenabledBodyIsHitAgain",
     [](Line& l) {
       l.world.SetEnabled(l.A, false);
       l.world.SetEnabled(l.A, true);
     },
     ALL_LAYERS, NoIgnore, 100, "A", 4.5f},
    {"RemovedBodyIsSkipped", [](Line& l) { l.world.Remove(l.A); }, ALL_LAYERS, NoIgnore, 100, "C", 7.7f},
    {"IgnoredBodyIsSkipped", NoSetup, ALL_LAYERS, [](const Line& l) { return l.A; }, 100, "C", 7.7f},
    {"IgnoredCharacterIsSkipped", [](Line& l) { l.world.Remove(l.A); }, ALL_LAYERS,
     [](const Line& l) { return l.C; }, 100, "B", 10.5f},
    {"CharacterWithCollisionOffIsSkipped",
     [](Line& l) {
       // A stands in front of C and would take the hit whatever C does, so it has to go first.
       l.world.Remove(l.A);
       l.world.FindCharacter(l.C)->SetCollisionEnabled(false);
     },
     ALL_LAYERS, NoIgnore, 100, "B", 10.5f},
    {"LayerChangedAtRunTime", [](Line& l) { l.world.SetLayer(l.A, 9); }, ALL_LAYERS & ~(1u << 9), NoIgnore, 100, "C", 7.7f},
    {"TooShortHitsNothing", NoSetup, ALL_LAYERS, NoIgnore, 4.4f, "", 0},
    {"MovedBodyIsHitAtItsNewPlace",
     [](Line& l) { l.world.SetPose(l.A, {0, 0, 3}, Quaternion::Identity(), Vector3::One()); }, ALL_LAYERS, NoIgnore,
     100, "A", 2.5f},
    {"ScaledBodyIsHitAtItsScaledFace",
     [](Line& l) { l.world.SetPose(l.A, {0, 0, 5}, Quaternion::Identity(), {1, 1, 4}); }, ALL_LAYERS, NoIgnore, 100,
     "A", 3.0f},
};

class RayCastTest : public ::testing::TestWithParam<RayCase> {};

// Each case builds its own Line, so a setup that removes or moves a body cannot affect another
// case.
TEST_P(RayCastTest, HitsTheExpectedBody) {
  const RayCase& c = GetParam();
  Line line;
  c.setup(line);
  auto hit = line.world.RayCast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.ignore(line));
  if (c.expected.empty()) {
    // The streamed text is evaluated only when the check fails, which is when hit holds a value to
    // dereference.
    EXPECT_FALSE(hit.has_value()) << "hit " << line.names[hit->id];
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(line.names[hit->id], c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  // The ray starts at the origin and runs along +z, so the hit point's z equals the distance.
  EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, RayCastTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

// A negative distance marks a case where the ray must miss.
struct ShapeCase {
  std::string name;
  std::function<BodyId(PhysicsWorld&, const BodyDesc&)> add;
  Vector3 origin;
  float distance;
};

const std::vector<ShapeCase> SHAPES = {
    {"Sphere", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddSphere(0.5f, d); }, {0, 0, 0}, 4.5f},
    {"SphereScaledByItsLargestAxis",
     [](PhysicsWorld& w, BodyDesc d) {
       // The descriptor is taken by value here, so the scale changes only this copy. The largest
       // axis sets the radius in every direction: 0.5 * 3 = 1.5, which puts the surface at 3.5
       // although z itself is unscaled.
       d.scale = {1, 3, 1};
       return w.AddSphere(0.5f, d);
     },
     {0, 0, 0}, 3.5f},
    {"CapsuleSide", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddCapsule(0.5f, 2.0f, d); }, {0, 0, 0}, 4.5f},
    // At 0.8 up, the top hemisphere (centre 0.5 up) is 0.4 wide.
    {"CapsuleCap", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddCapsule(0.5f, 2.0f, d); }, {0, 0.8f, 0}, 4.6f},
    {"CapsuleMissedAboveItsHeight", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddCapsule(0.5f, 2.0f, d); },
     {0, 1.01f, 0}, -1},
    {"Mesh",
     [](PhysicsWorld& w, const BodyDesc& d) {
       // Two triangles form a 2 by 2 square sharing the diagonal from corner 0 to corner 2. The
       // ray crosses exactly on that diagonal, so the seam must not let it through.
       return w.AddStaticMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}, d);
     },
     {0, 0, 0}, 5.0f},
    {"MeshScaled",
     [](PhysicsWorld& w, BodyDesc d) {
       // The square shrinks to 0.1 either side of its centre, so a ray at height 0.2 passes above
       // it; unscaled, it would hit.
       d.scale = {0.1f, 0.1f, 1};
       return w.AddStaticMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}, d);
     },
     {0, 0.2f, 0}, -1},
    {"ThinBox", [](PhysicsWorld& w, const BodyDesc& d) { return w.AddBox({1, 1, 0.005f}, d); }, {0, 0, 0}, 4.995f},
};

class RayShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RayShapeTest, HitsTheShapeSurface) {
  const ShapeCase& c = GetParam();
  PhysicsWorld world;
  BodyDesc d;
  d.position = {0, 0, 5};
  BodyId id = c.add(world, d);
  auto hit = world.RayCast(c.origin, {0, 0, 1}, 100);
  if (c.distance < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, id);
  EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RayShapeTest, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return info.param.name; });

TEST(RayCast, RotationMatchesTheMathsQuaternion) {
  PhysicsWorld world;
  BodyDesc d;
  d.position = {0, 0, 5};
  d.rotation = Quaternion::AngleAxis(30.0f, Vector3::Up());
  // A thin plate facing -z before the turn.
  BodyId id = world.AddBox({2, 2, 0.05f}, d);
  auto hit = world.RayCast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, id);
  // The distance alone would be the same for a turn of -30 degrees; the sign of the normal's x
  // tells the two apart.
  Vector3 expectedNormal = d.rotation * Vector3::Back();
  EXPECT_NEAR(hit->normal.x, expectedNormal.x, 1e-3f);
  EXPECT_NEAR(hit->normal.z, expectedNormal.z, 1e-3f);
  // The front face is 0.05 from the centre along its normal, which is 0.05 / cos 30 = 0.0577 along
  // the ray, so the hit is at about 4.942.
  EXPECT_NEAR(hit->distance, 5.0f - 0.05f / std::cos(30.0f * DEG2RAD), 2e-3f);
}

// Distance is measured in world units, not in multiples of the direction, which would give 4.5 / 7
// = 0.64.
TEST(RayCast, DirectionNeedNotBeUnitLength) {
  Line line;
  auto hit = line.world.RayCast({0, 0, 0}, {0, 0, 7}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST(RayCast, NormalFacesTheRayFromEitherSide) {
  Line line;
  auto hit = line.world.RayCast({0, 0, 20}, {0, 0, -1}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, line.B);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 11.5f, 1e-3f);
}

// The ray starts at A's centre. A is reported neither at distance 0 nor at its exit face, so the
// character behind it is the first hit.
TEST(RayCast, StartingInsideAColliderDoesNotHitIt) {
  Line line;
  auto hit = line.world.RayCast({0, 0, 5}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, line.C);
}

TEST(RayCast, BadRaysHitNothing) {
  Line line;
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  EXPECT_FALSE(line.world.RayCast({0, 0, 0}, {0, 0, 0}, 100).has_value());
  EXPECT_FALSE(line.world.RayCast({0, 0, 0}, {0, 0, 1}, 0).has_value());
  EXPECT_FALSE(line.world.RayCast({0, 0, 0}, {0, 0, 1}, -5).has_value());
  // A zero direction and a reach of zero or less miss without logging. Checking the count here
  // ties the two lines expected later to the NaN and infinite inputs.
  EXPECT_EQ(lines.size(), 0u);
  EXPECT_FALSE(line.world.RayCast({NAN, 0, 0}, {0, 0, 1}, 100).has_value());
  EXPECT_FALSE(line.world.RayCast({0, 0, 0}, {0, INFINITY, 1}, 100).has_value());
  // The capture points at a local vector, so it is detached before that vector goes out of scope.
  log::SetCapture(nullptr);
  EXPECT_EQ(lines.size(), 2u);
  // An infinite reach is a long one.
  EXPECT_TRUE(line.world.RayCast({0, 0, 0}, {0, 0, 1}, INFINITY).has_value());
}

}  // namespace
}  // namespace tv
