/*
 * Checks the vector types by comparing small hand-computed results. Sums and products of small
 * integers and halves are exact in float and are compared with ==, while results that involve
 * roots or trigonometry get a tolerance. Zero-length vectors recur because normalising, projecting
 * and measuring angles would otherwise divide by zero. The largest part covers Slerp, which turns
 * the direction along an arc and blends the length linearly.
 */
#include <cmath>
#include <unordered_set>

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/Vector.h"

using namespace tv;
using tvtest::kRootHalf;
using tvtest::Near3;

// The products follow the cycle right, up, forward, and swapping two operands flips the sign. The
// rotation and look directions elsewhere depend on this order.
TEST(Vector3, LeftHandedBasis) {
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
  EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
  EXPECT_EQ(-Vector3::Right(), Vector3::Left());
  EXPECT_EQ(-Vector3::Up(), Vector3::Down());
}

TEST(Vector3, Operators) {
  Vector3 a{1, 2, 3}, b{4, 5, 6};
  EXPECT_EQ(a + b, (Vector3{5, 7, 9}));
  EXPECT_EQ(b - a, (Vector3{3, 3, 3}));
  EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
  EXPECT_EQ(a * 2.0f, (Vector3{2, 4, 6}));
  EXPECT_EQ(2.0f * a, (Vector3{2, 4, 6}));
  EXPECT_EQ(b / 2.0f, (Vector3{2, 2.5f, 3}));
  EXPECT_NE(a, b);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_EQ(a[1], 2.0f);
  EXPECT_EQ(a[2], 3.0f);
  // Indexing a non-const vector gives access to the component itself, so the write shows up in y.
  a[1] = 7.0f;
  EXPECT_EQ(a.y, 7.0f);
  EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), (Vector3{4, 10, 18}));
}

TEST(Vector3, MagnitudeNormalized) {
  Vector3 v{3, 0, 4};
  EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(v.SqrMagnitude(), 25.0f);
  EXPECT_TRUE(Near3(v.Normalized(), {0.6f, 0, 0.8f}));
  // A zero vector stays zero when normalised, so callers get no NaN.
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

TEST(Vector3, AngleProjectClamp) {
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Up(), Vector3::Down()), 180.0f);
  // A zero vector has no direction, and the angle is defined as 0.
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
  // The dot product 8 over the squared length 4 gives 2 * (0, 2, 0) = (0, 4, 0), so the length of
  // the second vector does not matter. The plane version keeps the remainder (3, 0, 5).
  EXPECT_TRUE(Near3(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
  EXPECT_TRUE(Near3(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
  EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::Zero()), Vector3::Zero());
  EXPECT_TRUE(Near3(Vector3::ClampMagnitude({0, 0, 10}, 2.0f), {0, 0, 2}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 2.0f), (Vector3{0, 1, 0}));
  EXPECT_TRUE(Near3(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3.0f), {0, 0, 3}));
  // Only 1 is left to go, less than the step of 3, so the target is returned exactly and is not
  // overshot.
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 3.0f), (Vector3{0, 0, 10}));
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), (Vector3{1, 2, 3}));
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), (Vector3{2, 4, 6}));
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), (Vector3{3, 6, 9}));
}

TEST(Vector3, Conversions) {
  EXPECT_EQ(Vector3::FromXY({1, 2}), (Vector3{1, 2, 0}));
  EXPECT_EQ(Vector3::FromXY({1, 2}, 3), (Vector3{1, 2, 3}));
  EXPECT_EQ((Vector3{1, 2, 3}).XY(), (Vector2{1, 2}));
  EXPECT_EQ((Vector3{1, 2, 3}).XZ(), (Vector2{1, 3}));
  // The pair fills x and z, and the separate argument is the height y.
  EXPECT_EQ(Vector3::FromXZ({1, 3}, 2), (Vector3{1, 2, 3}));
}

// Hand-computed Slerp cases: direction along the arc, length linear.
TEST(Vector3, SlerpTable) {
  struct Case { Vector3 a, b; float t; Vector3 expected; const char* what; };
  const float c30 = 0.8660254f;
  // Opposite vectors span no plane, so the arc is sent through Up, or through Right when they are
  // vertical. In the "opposite, quarter" row the turn is 180 * 0.25 = 45 degrees and the length 1
  // + 2 * 0.25 = 1.5, which gives 1.5 * 0.7071 along both up and forward.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 0.5f, {kRootHalf, 0, kRootHalf}, "unit quarter arc, halfway"},
      {{1, 0, 0}, {0, 1, 0}, 1.0f / 3.0f, {c30, 0.5f, 0}, "a third of 90 deg = 30 deg"},
      {{2, 0, 0}, {0, 4, 0}, 0.5f, {3 * kRootHalf, 3 * kRootHalf, 0}, "length 2 -> 4 gives 3 halfway"},
      {{2, 0, 0}, {0, 4, 0}, 0.0f, {2, 0, 0}, "t = 0 is a"},
      {{2, 0, 0}, {0, 4, 0}, 1.0f, {0, 4, 0}, "t = 1 is b"},
      {{1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}, "same direction: length only"},
      {{0, 0, 0}, {2, 0, 0}, 0.25f, {0.5f, 0, 0}, "zero a: linear lerp"},
      {{4, 0, 0}, {0, 0, 0}, 0.5f, {2, 0, 0}, "zero b: linear lerp"},
      {{0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}, "both zero"},
      {{0, 0, 1}, {0, 0, -3}, 0.5f, {0, 2, 0}, "opposite: arc through Up, length 1 -> 3"},
      {{0, 0, 1}, {0, 0, -3}, 0.25f, {0, 1.5f * kRootHalf, 1.5f * kRootHalf}, "opposite, quarter"},
      {{1, 0, 0}, {-1, 0, 0}, 0.5f, {0, 1, 0}, "opposite along x: through Up"},
      {{0, 1, 0}, {0, -1, 0}, 0.5f, {1, 0, 0}, "opposite vertical: through Right"},
      {{0, 2, 0}, {0, -2, 0}, 0.25f, {2 * kRootHalf, 2 * kRootHalf, 0}, "opposite vertical, quarter"},
      {{1, 0, 0}, {0, 0, 1}, 2.0f, {0, 0, 1}, "t clamped to 1"},
      {{1, 0, 0}, {0, 0, 1}, -1.0f, {1, 0, 0}, "t clamped to 0"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near3(Vector3::Slerp(c.a, c.b, c.t), c.expected)) << c.what;
}

TEST(Vector3, SlerpUnclampedExtrapolatesAlongTheArc) {
  // Twice the quarter arc is 180 degrees, which ends at -x. A t of -1 turns 90 degrees the other
  // way, to -z. With a zero end there is no arc, and the line is extended: 1.5 * 2 = 3.
  EXPECT_TRUE(Near3(Vector3::SlerpUnclamped({1, 0, 0}, {0, 0, 1}, 2.0f), {-1, 0, 0}));
  EXPECT_TRUE(Near3(Vector3::SlerpUnclamped({1, 0, 0}, {0, 0, 1}, -1.0f), {0, 0, -1}));
  EXPECT_TRUE(Near3(Vector3::SlerpUnclamped({0, 0, 0}, {2, 0, 0}, 1.5f), {3, 0, 0}));
}

TEST(Vector3, SlerpAngleAndLengthAreLinearInT) {
  const Vector3 a{0, 0, 2}, b{6, 0, 0};  // 90 degrees apart, length 2 -> 6
  // At t = 0.3, for example, the length is 3.2 and the angle from a is 27 degrees.
  for (int i = 0; i <= 10; ++i) {
    float t = static_cast<float>(i) / 10.0f;
    Vector3 v = Vector3::Slerp(a, b, t);
    EXPECT_NEAR(v.Magnitude(), 2.0f + 4.0f * t, 1e-5f) << t;
    EXPECT_NEAR(Vector3::Angle(a, v), 90.0f * t, 1e-3f) << t;
    EXPECT_NEAR(v.y, 0.0f, 1e-6f) << "stays in the plane of a and b";
  }
}

TEST(Vector3, SlerpNearlyOppositeIsFinite) {
  // The sine of the angle between these is about 1e-7, and dividing by it magnifies rounding
  // errors. Only a finite result and the length are checked, as the direction is poorly determined
  // here.
  Vector3 v = Vector3::Slerp({0, 0, 1}, {1e-7f, 0, -1}, 0.5f);
  EXPECT_TRUE(IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z)) << v;
  EXPECT_NEAR(v.Magnitude(), 1.0f, 1e-5f);
}

TEST(Vector2, Basics) {
  EXPECT_EQ(Vector2::Up(), (Vector2{0, 1}));
  EXPECT_EQ(Vector2::Left() + Vector2::Right(), Vector2::Zero());
  EXPECT_EQ(Vector2::One() * 3.0f, (Vector2{3, 3}));
  EXPECT_FLOAT_EQ((Vector2{3, 4}).Magnitude(), 5.0f);
  EXPECT_EQ(Vector2::Zero().Normalized(), Vector2::Zero());
  // The angle is unsigned: a clockwise quarter turn also gives 90.
  EXPECT_FLOAT_EQ(Vector2::Angle({1, 0}, {0, -1}), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, 4}), 11.0f);
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 3.0f), (Vector2{2, 4}));
  EXPECT_EQ(Vector2::Scale({1, 2}, {3, 4}), (Vector2{3, 8}));
  EXPECT_EQ((Vector2{5, 6})[1], 6.0f);
}

TEST(Vector2i, GridOps) {
  Vector2i a{3, 4}, b{1, 2};
  EXPECT_EQ(a + b, (Vector2i{4, 6}));
  EXPECT_EQ(a - b, (Vector2i{2, 2}));
  EXPECT_NE(a, b);
  // Both components of b are smaller, so this holds whichever one is compared first.
  EXPECT_TRUE(b < a);
  // Use as a set key needs a hash that agrees with ==, so the second a is recognised as a
  // duplicate.
  std::unordered_set<Vector2i> set{a, b, a};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Vector4, Basics) {
  Vector4 v{1, 2, 3, 4};
  EXPECT_EQ(v * 2.0f, (Vector4{2, 4, 6, 8}));
  EXPECT_FLOAT_EQ(Vector4::Dot(v, v), 30.0f);
  EXPECT_EQ(v[3], 4.0f);
  // A point gets w = 1, so the translation of a 4x4 matrix applies to it.
  EXPECT_EQ(Vector4::FromPoint({1, 2, 3}), (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(v.XYZ(), (Vector3{1, 2, 3}));
}
