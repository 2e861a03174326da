// The character body walking through small fixtures (walls, a corner, steps,
// ramps, a gap, a thin wall hit at speed), at 60 and at 20 frames per second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {
namespace {

// Defaults of CharacterBodyDesc: radius 0.3, height 1.8, step 0.3, slope 45
// degrees, skin 0.01. Standing on y = 0 the centre is at 0.91.
constexpr float R = 0.3f;
// The gap the body keeps between its capsule and any surface. Expected resting places subtract R
// and SKIN from a wall's face, while the per-frame bounds subtract only R, so the body may eat
// into the gap but not into the wall.
constexpr float SKIN = 0.01f;
// Fixtures that start at this height begin already resting on the floor, so no settling fall mixes
// into the distance walked.
constexpr float STAND = 0.9f + SKIN;

// Takes half extents, so a face lies at the centre plus or minus the half size: centre z 3 with
// half 0.1 puts the near face at z = 2.9, the number the wall cases below build on.
void Box(PhysicsWorld& w, Vector3 centre, Vector3 half) {
  BodyDesc d;
  d.position = centre;
  w.AddBox(half, d);
}

// Ground with its top at y = 0 for z in [zFrom, zTo].
void Floor(PhysicsWorld& w, float zFrom = -20.0f, float zTo = 40.0f) {
  // The centre is the middle of the span and the half size is half its length: the default -20 to
  // 40 gives centre 10 and half 30. Centre y -0.5 plus half 0.5 puts the top at 0.
  Box(w, {0, -0.5f, 0.5f * (zFrom + zTo)}, {20, 0.5f, 0.5f * (zTo - zFrom)});
}

// A ramp (a mesh with its top face and back wall) rising along +z from the
// floor at z = 2, `degrees` steep, `length` long.
void Ramp(PhysicsWorld& w, float degrees, float length) {
  // The length is measured along z, not along the slope, so 30 degrees over 8 rises to about 4.62.
  float top = length * std::tan(degrees * DEG2RAD);
  float z0 = 2.0f, z1 = 2.0f + length;
  // Corners 0 to 3 are the sloped face. Corners 4 and 5 lie at floor level under its upper edge
  // and close the back; the sides and the underside stay open.
  std::vector<Vector3> v = {{-5, 0, z0}, {5, 0, z0}, {5, top, z1}, {-5, top, z1}, {-5, 0, z1}, {5, 0, z1}};
  std::vector<uint32_t> i = {0, 1, 2, 0, 2, 3, 4, 5, 2, 4, 2, 3};
  w.AddStaticMesh(v, i, {});
}

// Two walls meeting at (0, y, 4) at 60 degrees, the opening towards -z.
const Vector3 APEX{0, 0, 4};
// Both directions are unit vectors leading away from APEX, each 30 degrees off -z. The unit length
// matters: AcuteCornerClearance uses a plain dot product with them as a distance along the wall.
const Vector3 LEFT_WALL{-0.5f, 0, -0.8660254f};
const Vector3 RIGHT_WALL{0.5f, 0, -0.8660254f};

// Each wall is a quad 8 long and 3 high, taller than the standing body. The walls do not share
// corners, so the second one's indices start at 4.
void AcuteCorner(PhysicsWorld& w) {
  std::vector<Vector3> v;
  for (Vector3 d : {LEFT_WALL, RIGHT_WALL}) {
    Vector3 end = APEX + d * 8.0f;
    v.insert(v.end(), {APEX, end, end + Vector3{0, 3, 0}, APEX + Vector3{0, 3, 0}});
  }
  w.AddStaticMesh(v, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, {});
}

// Horizontal distance from p to the nearer wall of the acute corner.
float AcuteCornerClearance(Vector3 p) {
  float best = 1e9f;
  for (Vector3 d : {LEFT_WALL, RIGHT_WALL}) {
    Vector3 rel{p.x - APEX.x, 0, p.z - APEX.z};
    // Clamping at zero makes APEX the nearest point for positions behind it. The far end is not
    // clamped, so the walls count as endless here, which holds while the body stays within their 8
    // units.
    float along = std::max(0.0f, Vector3::Dot(rel, d));
    best = std::min(best, Vector3::Distance(rel, d * along));
  }
  return best;
}

// Zero before the foot at z = 2, then rising without end, so it is right only for z on the ramp
// itself. For 30 degrees at z = 6 it gives 4 * tan(30) = 2.31.
float RampHeight(float degrees, float z) { return std::max(0.0f, (z - 2.0f) * std::tan(degrees * DEG2RAD)); }

// One walk: the same velocity is given to the body each frame for the whole duration. Distances
// are meant to be read from it directly, as in 2 units per second for 2 seconds ending at z = 4.
struct WalkCase {
  std::string name;
  std::function<void(PhysicsWorld&)> build;
  Vector3 start;
  Vector3 velocity;
  float seconds;
  // Every frame: the body is never inside the fixture's solids.
  std::function<bool(Vector3)> valid;
  // At the end.
  std::function<void(Vector3 position, bool grounded)> expect;
};

// For cases without a bound on the way. Calling an empty std::function throws, so `valid` must
// always hold something.
bool Anywhere(Vector3) { return true; }

// Each entry runs at 60 and at 20 frames per second, again in the frame rate comparison and again
// in the repeatability test, so a new case has to hold in all of them. The corner test looks up
// two entries by name.
const std::vector<WalkCase> CASES = {
    {"SettlesOnTheFloor", [](PhysicsWorld& w) { Floor(w); }, {0, 3, 0}, {0, 0, 0}, 1.5f,
     [](Vector3 p) { return p.y >= STAND - 0.005f; },
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.y, STAND, 0.01f);
       EXPECT_TRUE(grounded);
     }},
    {"WalksOnTheFlat", [](PhysicsWorld& w) { Floor(w); }, {0, STAND, 0}, {0, 0, 2}, 2.0f, Anywhere,
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.z, 4.0f, 0.02f);
       // Much tighter than the other bounds: nothing pushes sideways here, so any drift in x is an
       // error of the movement itself.
       EXPECT_NEAR(p.x, 0.0f, 1e-4f);
       EXPECT_NEAR(p.y, STAND, 0.01f);
       EXPECT_TRUE(grounded);
     }},
    {"StopsAtAWall",
     [](PhysicsWorld& w) {
       Floor(w);
       Box(w, {0, 2, 3}, {5, 2, 0.1f});
     },
     {0, STAND, 0}, {0, 0, 2}, 3.0f, [](Vector3 p) { return p.z + R <= 2.9f + 1e-3f; },
     [](Vector3 p, bool grounded) {
       // 2.9 - 0.3 - 0.01 = 2.59, although the velocity alone would carry the body to z = 6.
       EXPECT_NEAR(p.z, 2.9f - R - SKIN, 0.03f);
       EXPECT_NEAR(p.y, STAND, 0.01f);
       EXPECT_TRUE(grounded);
     }},
    {"SlidesAlongAWall",
     [](PhysicsWorld& w) {
       Floor(w);
       // The wall reaches from x = -20 to 20, so a slide of 6 units never comes near its end.
       Box(w, {0, 2, 3}, {20, 2, 0.1f});
     },
     {0, STAND, 0}, {2, 0, 2}, 3.0f, [](Vector3 p) { return p.z + R <= 2.9f + 1e-3f; },
     [](Vector3 p, bool) {
       EXPECT_NEAR(p.z, 2.9f - R - SKIN, 0.03f);
       // Only the part of the velocity that points into the wall is lost; the sideways part keeps
       // its full 2 * 3 = 6.
       EXPECT_NEAR(p.x, 6.0f, 0.05f);
     }},
    {"RestsInAnInsideCorner",
     [](PhysicsWorld& w) {
       Floor(w);
       Box(w, {0, 2, 3}, {5, 2, 0.1f});
       // The second wall's near face is at x = 2.9. With velocity 2 in x and 2.5 in z the body
       // meets the z wall first, then slides along it into the x wall.
       Box(w, {3, 2, 0}, {0.1f, 2, 5});
     },
     {0, STAND, 0}, {2, 0, 2.5f}, 3.0f, [](Vector3 p) { return p.z + R <= 2.9f + 1e-3f && p.x + R <= 2.9f + 1e-3f; },
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.z, 2.9f - R - SKIN, 0.03f);
       EXPECT_NEAR(p.x, 2.9f - R - SKIN, 0.03f);
       EXPECT_TRUE(grounded);
     }},
    {"RestsInAnAcuteCorner",
     [](PhysicsWorld& w) {
       Floor(w);
       // The start is 0.5 off the bisector, so the body meets the right wall first and has to
       // slide inwards before it touches both.
       AcuteCorner(w);
     },
     {0.5f, STAND, 0}, {0, 0, 2}, 3.0f, [](Vector3 p) { return AcuteCornerClearance(p) >= R - 1e-3f; },
     [](Vector3 p, bool grounded) {
       // On the bisector, touching both walls.
       EXPECT_NEAR(p.x, 0.0f, 0.03f);
       // Half the corner's angle is 30 degrees. A circle of radius 0.31 touching both walls has
       // its centre 0.31 / sin(30) = 0.62 from the apex, so z = 3.38.
       EXPECT_NEAR(p.z, 4.0f - (R + SKIN) / std::sin(30 * DEG2RAD), 0.05f);
       EXPECT_TRUE(grounded);
     }},
    {"ClimbsAStepLowerThanTheStepHeight",
     [](PhysicsWorld& w) {
       Floor(w);
       // Top at 0.2, under the step height of 0.3; the front edge is at z = 2.
       Box(w, {0, 0.1f, 6}, {5, 0.1f, 4});
     },
     {0, STAND, 0}, {0, 0, 2}, 3.0f, Anywhere,
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.y, 0.2f + STAND, 0.01f);
       // Below the full 6 units, which leaves room for a little distance lost while climbing.
       EXPECT_GT(p.z, 5.5f);
       EXPECT_TRUE(grounded);
     }},
    {"IsBlockedByAStepHigherThanTheStepHeight",
     [](PhysicsWorld& w) {
       Floor(w);
       // Top at 0.5, over the step height of 0.3, so the front face at z = 2 acts as a wall.
       Box(w, {0, 0.25f, 6}, {5, 0.25f, 4});
     },
     {0, STAND, 0}, {0, 0, 2}, 3.0f, [](Vector3 p) { return p.z + R <= 2.0f + 1e-3f; },
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.y, STAND, 0.01f);
       EXPECT_NEAR(p.z, 2.0f - R - SKIN, 0.03f);
       EXPECT_TRUE(grounded);
     }},
    {"WalksDownSteps",
     [](PhysicsWorld& w) {
       Floor(w, -20, 2);
       // The tops go from 0 to -0.2 at z = 2 and to -0.4 at z = 4, two drops of 0.2 each.
       Box(w, {0, -0.3f, 3}, {5, 0.1f, 1});
       Box(w, {0, -0.5f, 10}, {5, 0.1f, 6});
     },
     {0, STAND, 0}, {0, 0, 2}, 3.0f, Anywhere,
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.y, -0.4f + STAND, 0.01f);
       // The full 2 * 3 = 6: going down the steps may not cost any forward distance.
       EXPECT_NEAR(p.z, 6.0f, 0.05f);
       EXPECT_TRUE(grounded);
     }},
    {"ClimbsARampUnderTheSlopeLimit",
     [](PhysicsWorld& w) {
       Floor(w);
       Ramp(w, 30, 8);
     },
     {0, STAND, 0}, {0, 0, 2}, 3.0f, Anywhere,
     [](Vector3 p, bool grounded) {
       // Keeps its horizontal speed on the slope.
       EXPECT_NEAR(p.z, 6.0f, 0.1f);
       // The capsule's lower sphere touches the slope along its normal, so its centre is R /
       // cos(30) = 0.346 straight above the surface. The body's centre is another 0.9 - 0.3 = 0.6
       // higher. At z = 6 that makes 2.31 + 0.346 + 0.01 + 0.6 = 3.27. Taking SKIN vertically
       // instead of along the normal is off by under 0.002, well within the tolerance.
       float expected = RampHeight(30, p.z) + R / std::cos(30 * DEG2RAD) + SKIN + (0.9f - R);
       EXPECT_NEAR(p.y, expected, 0.03f);
       EXPECT_TRUE(grounded);
     }},
    {"DoesNotClimbARampOverTheSlopeLimit",
     [](PhysicsWorld& w) {
       Floor(w);
       // On the floor the lower sphere touches this slope while its centre is still about 0.3 *
       // tan(30) = 0.17 short of the foot, so a centre that reaches z = 2 has started to climb.
       Ramp(w, 60, 4);
     },
     {0, STAND, 0}, {0, 0, 2}, 3.0f, [](Vector3 p) { return p.z < 2.0f; },
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.y, STAND, 0.02f);
       EXPECT_TRUE(grounded);
     }},
    {"SlidesDownASlopeOverTheLimit",
     [](PhysicsWorld& w) {
       Floor(w);
       // At z = 3 the slope is 1.73 high and a body touching it has its centre near 2.94. Starting
       // at 3.3 makes it drop on first and then slide down with no velocity of its own.
       Ramp(w, 60, 4);
     },
     {0, 3.3f, 3}, {0, 0, 0}, 3.0f, Anywhere,
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.y, STAND, 0.02f);
       EXPECT_LT(p.z, 2.0f);
       EXPECT_TRUE(grounded);
     }},
    {"FallsIntoAGap", [](PhysicsWorld& w) { Floor(w, -20, 2); }, {0, STAND, 0}, {0, 0, 2}, 2.0f, Anywhere,
     [](Vector3 p, bool grounded) {
       EXPECT_LT(p.y, -2.0f);
       EXPECT_GT(p.z, 2.0f);
       EXPECT_FALSE(grounded);
     }},
    {"DoesNotTunnelThroughAThinWall",
     [](PhysicsWorld& w) {
       Floor(w);
       // The wall is 0.05 thick with its near face at 2.975. At 600 units per second the body
       // covers 10 units in a frame at 60 fps and 30 at 20 fps, so checking only the end of each
       // move would miss the wall.
       Box(w, {0, 2, 3}, {5, 2, 0.025f});
     },
     {0, STAND, 0}, {0, 0, 600}, 0.05f, [](Vector3 p) { return p.z + R <= 2.975f + 1e-3f; },
     [](Vector3 p, bool grounded) {
       EXPECT_NEAR(p.z, 2.975f - R - SKIN, 0.06f);
       EXPECT_TRUE(grounded);
     }},
    {"DoesNotTunnelThroughAThinWallFlyingAtIt",
     [](PhysicsWorld& w) { Box(w, {0, 0, 3}, {5, 5, 0.01f}); }, {0, 0, 0}, {0, 0, 1000}, 0.1f,
     [](Vector3 p) { return p.z + R <= 2.99f + 1e-3f; }, [](Vector3 p, bool) { EXPECT_GT(p.z, 2.0f); }},
};

class CharacterWalkTest : public ::testing::TestWithParam<std::tuple<WalkCase, int>> {};

// Runs a case at `fps` frames per second; returns the end position.
Vector3 Walk(const WalkCase& c, int fps, bool* grounded = nullptr, std::vector<Vector3>* path = nullptr) {
  // A new world for each call, so runs share no state. The body belongs to this world, so results
  // are handed out by value.
  PhysicsWorld world;
  c.build(world);
  CharacterBodyDesc desc;
  desc.position = c.start;
  CharacterBody* body = world.AddCharacter(desc);
  const float dt = 1.0f / static_cast<float>(fps);
  // Rounded, since a product that lands just under a whole number would lose a frame if cut off.
  // The shortest case, 0.05 seconds, gives 3 frames at 60 fps and 1 at 20 fps.
  const int frames = static_cast<int>(std::lround(c.seconds * static_cast<float>(fps)));
  for (int i = 0; i < std::max(frames, 1); ++i) {
    // The world steps before the body moves, and the path records the place after the move, so its
    // last entry is also the returned position.
    world.Step(dt);
    body->Move(c.velocity, dt);
    if (path != nullptr) path->push_back(body->Position());
  }
  if (grounded != nullptr) *grounded = body->IsGrounded();
  return body->Position();
}

TEST_P(CharacterWalkTest, EndsWhereExpected) {
  const auto& [c, fps] = GetParam();
  std::vector<Vector3> path;
  bool grounded = false;
  // All frames are checked, not just the last one, so a body that enters a wall and is pushed out
  // again still fails. The assertion stops at the first bad frame and names it.
  Vector3 end = Walk(c, fps, &grounded, &path);
  for (size_t i = 0; i < path.size(); ++i) {
    ASSERT_TRUE(c.valid(path[i])) << "frame " << i << " at " << path[i].x << ", " << path[i].y << ", " << path[i].z;
  }
  c.expect(end, grounded);
}

// Combine pairs each case with both rates. The names come out like StopsAtAWall_20fps and must
// stay unique, so no two cases may share a name.
INSTANTIATE_TEST_SUITE_P(Fixtures, CharacterWalkTest, ::testing::Combine(::testing::ValuesIn(CASES), ::testing::Values(60, 20)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param)) + "fps";
                         });

class CharacterFrameRateTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CharacterFrameRateTest, SamePathAtBothFrameRates) {
  // Both runs cover the same time, for example 60 frames against 180 for a case of 3 seconds.
  // Falling cases are included, so the height of a fall may hardly depend on the length of a
  // frame.
  Vector3 slow = Walk(GetParam(), 20);
  Vector3 fast = Walk(GetParam(), 60);
  EXPECT_LT(Vector3::Distance(slow, fast), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CharacterFrameRateTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

TEST(CharacterBody, SameInputGivesTheSamePathBitForBit) {
  for (const WalkCase& c : CASES) {
    std::vector<Vector3> first, second;
    Walk(c, 60, nullptr, &first);
    Walk(c, 60, nullptr, &second);
    // Compares the whole paths rather than the end positions, so runs that part on the way and
    // meet again do not pass.
    EXPECT_EQ(first, second) << c.name;
  }
}

class CharacterCornerTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CharacterCornerTest, DoesNotJitterPressedIntoIt) {
  auto it = std::find_if(CASES.begin(), CASES.end(), [](const WalkCase& c) { return c.name == GetParam(); });
  // A case renamed in CASES ends the test here instead of dereferencing the end iterator below.
  ASSERT_NE(it, CASES.end());
  std::vector<Vector3> path;
  // Both corner cases last 3 seconds, which gives 180 positions. A case with fewer than 60 would
  // make the unsigned size() - 60 wrap around, and the loop would check nothing.
  Walk(*it, 60, nullptr, &path);
  // The last second: pressed into the corner, it does not move at all.
  for (size_t i = path.size() - 60; i < path.size(); ++i) {
    EXPECT_LT(Vector3::Distance(path[i], path.back()), 1e-4f) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, CharacterCornerTest, ::testing::Values("RestsInAnInsideCorner", "RestsInAnAcuteCorner"));

TEST(CharacterBody, WarpZeroesVelocityAndPlacesExactly) {
  PhysicsWorld world;
  Floor(world);
  CharacterBodyDesc desc;
  desc.position = {0, 10, 0};
  CharacterBody* body = world.AddCharacter(desc);
  // Half a second of falling while walking sideways, so there is velocity in both directions for
  // the warp to clear. Move alone drives the body here; the world is not stepped.
  for (int i = 0; i < 30; ++i) body->Move({1, 0, 0}, 1.0f / 60.0f);
  EXPECT_LT(body->Velocity().y, -3.0f);
  EXPECT_FALSE(body->IsGrounded());

  body->Warp({5, STAND, 5});
  EXPECT_EQ(body->Position(), (Vector3{5, STAND, 5}));
  EXPECT_EQ(body->Velocity(), Vector3::Zero());
  // Grounded is expected straight after the warp, before any further Move.
  EXPECT_TRUE(body->IsGrounded());
  body->Move({0, 0, 0}, 1.0f / 60.0f);
  EXPECT_NEAR(body->Position().y, STAND, 0.005f);
}

TEST(CharacterBody, SetPoseOfTheCharacterWarpsOnlyWhenItMoved) {
  PhysicsWorld world;
  CharacterBodyDesc desc;
  desc.position = {0, 10, 0};
  CharacterBody* body = world.AddCharacter(desc);
  for (int i = 0; i < 10; ++i) body->Move({0, 0, 0}, 1.0f / 60.0f);
  // There is no floor in this world, so the body is still falling and its velocity is a clear sign
  // of whether a warp took place.
  Vector3 falling = body->Velocity();
  ASSERT_LT(falling.y, 0.0f);
  // The binding echoing the body's own position back changes nothing.
  world.SetPose(body->Id(), body->Position(), Quaternion::Identity(), Vector3::One());
  EXPECT_EQ(body->Velocity(), falling);
  // A position that differs from the body's own counts as a warp and clears the falling velocity.
  world.SetPose(body->Id(), {1, 2, 3}, Quaternion::Identity(), Vector3::One());
  EXPECT_EQ(body->Position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(body->Velocity(), Vector3::Zero());
}

TEST(CharacterBody, PushesOutOfAColliderPlacedOverIt) {
  PhysicsWorld world;
  Floor(world);
  CharacterBodyDesc desc;
  desc.position = {0, STAND, 0};
  CharacterBody* body = world.AddCharacter(desc);
  // A crate dropped half into the capsule from the side.
  Box(world, {0.5f, 1, 0}, {0.3f, 1, 1});
  // The crate's near face is at x = 0.2 and the capsule reaches to 0.3, so they overlap by 0.1.
  // One move without velocity must clear that, sideways rather than up onto the crate.
  body->Move({0, 0, 0}, 1.0f / 60.0f);
  EXPECT_LE(body->Position().x + R, 0.2f + 1e-3f);
  EXPECT_NEAR(body->Position().y, STAND, 0.02f);
}

TEST(CharacterBody, CollidesOnlyWithItsMaskLayers) {
  PhysicsWorld world;
  Floor(world);
  BodyDesc wall;
  wall.position = {0, 2, 3};
  wall.layer = 5;
  world.AddBox({5, 2, 0.1f}, wall);
  CharacterBodyDesc desc;
  desc.position = {0, STAND, 0};
  // Bit n of the mask stands for layer n, so this clears just the wall's layer 5 and keeps the
  // floor solid.
  desc.collisionMask = ALL_LAYERS & ~(1u << 5);
  CharacterBody* body = world.AddCharacter(desc);
  // 3 units per second for 2 seconds is 6 units. A blocking wall would hold the body near z =
  // 2.59, so passing 5 shows it went through.
  for (int i = 0; i < 120; ++i) body->Move({0, 0, 3}, 1.0f / 60.0f);
  EXPECT_GT(body->Position().z, 5.0f);
}

TEST(CharacterBody, DisabledCollidersDoNotBlock) {
  PhysicsWorld world;
  Floor(world);
  BodyDesc wall;
  wall.position = {0, 2, 3};
  BodyId w = world.AddBox({5, 2, 0.1f}, wall);
  // Disabled after it was added, so the body exists in the world but must be left out of the
  // character's collisions.
  world.SetEnabled(w, false);
  CharacterBodyDesc desc;
  desc.position = {0, STAND, 0};
  CharacterBody* body = world.AddCharacter(desc);
  for (int i = 0; i < 120; ++i) body->Move({0, 0, 3}, 1.0f / 60.0f);
  EXPECT_GT(body->Position().z, 5.0f);
}

TEST(CharacterBody, TriggersNeverBlock) {
  PhysicsWorld world;
  Floor(world);
  BodyDesc trigger;
  trigger.position = {0, 1, 3};
  trigger.isTrigger = true;
  world.AddBox({5, 1, 1}, trigger);
  CharacterBodyDesc desc;
  desc.position = {0, STAND, 0};
  CharacterBody* body = world.AddCharacter(desc);
  for (int i = 0; i < 120; ++i) body->Move({0, 0, 3}, 1.0f / 60.0f);
  EXPECT_GT(body->Position().z, 5.0f);
  // The trigger fills z = 2 to 4 up to y = 2. Checking the height as well rules out that the body
  // climbed over it.
  EXPECT_NEAR(body->Position().y, STAND, 0.01f);
}

TEST(CharacterBody, RefusesNonFiniteInputWithALogLine) {
  PhysicsWorld world;
  CharacterBodyDesc desc;
  desc.position = {1, 2, 3};
  // Without gravity the body has no reason to move, so any change of position comes from the bad
  // input.
  desc.gravity = 0.0f;
  CharacterBody* body = world.AddCharacter(desc);
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  body->Move({NAN, 0, 0}, 1.0f / 60.0f);
  body->Move({1, 0, 0}, INFINITY);
  body->Warp({0, NAN, 0});
  // The capture points at a local vector, so it is removed before that vector goes out of scope.
  log::SetCapture(nullptr);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(body->Position(), (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace tv
