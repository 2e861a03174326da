/*
 * Pins down the quaternion conventions: a left-handed basis, angles in degrees, and products that
 * apply the right-hand factor first. The tests rotate the basis vectors and compare where they
 * land, because q and -q are the same rotation and their components cannot be compared directly.
 * Tables with known answers come first for each conversion, and seeded random sweeps then cover
 * orientations that the tables miss. Degenerate input, such as a zero axis, a zero direction or
 * opposite vectors, must give a defined and finite rotation.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"

using namespace tv;
using tvtest::kRootHalf;
using tvtest::Near3;
using tvtest::SameRotation;

namespace {
// Right is +x, up is +y and forward is +z, so a literal such as {0, 0, 5} in the tables points
// along kF.
const Vector3 kF = Vector3::Forward(), kB = Vector3::Back(), kU = Vector3::Up(), kD = Vector3::Down(),
              kR = Vector3::Right(), kL = Vector3::Left();
}

// A positive angle about up takes forward to right, about right takes forward to down, and about
// forward takes right to up. A sign slip in the sine part would reverse these turns.
TEST(Quaternion, AngleAxisLeftHanded) {
  EXPECT_TRUE(Near3(Quaternion::AngleAxis(90, kU) * kF, kR));
  EXPECT_TRUE(Near3(Quaternion::AngleAxis(90, kR) * kF, kD));
  EXPECT_TRUE(Near3(Quaternion::AngleAxis(90, kF) * kR, kU));
  EXPECT_TRUE(Near3(Quaternion::AngleAxis(-90, kU) * kF, kL));
  EXPECT_TRUE(Near3(Quaternion::AngleAxis(90, {0, 5, 0}) * kF, kR)) << "axis normalised";
  // A zero axis has no direction to normalise, so the angle of 30 is dropped and the result is no
  // rotation.
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity()));
}

// Euler(x, y, z) applies z, then x, then y.
TEST(Quaternion, EulerOrderTable) {
  struct Case { Vector3 euler, v, expected; const char* what; };
  const Case cases[] = {
      {{90, 0, 0}, kF, kD, "pitch 90 turns forward down"},
      {{0, 90, 0}, kF, kR, "yaw 90 turns forward right"},
      {{0, 0, 90}, kR, kU, "roll 90 turns right up"},
      {{90, 0, 0}, kU, kF, "pitch 90 turns up forward"},
      {{0, 90, 0}, kR, kB, "yaw 90 turns right back"},
      {{0, 0, 90}, kU, kL, "roll 90 turns up left"},
      {{-90, 0, 0}, kF, kU, "pitch -90 looks up"},
      {{0, 180, 0}, kF, kB, "yaw 180"},
      // Order checks (a wrong order gives a different answer in each row):
      {{90, 90, 0}, kU, kR, "x before y: up->forward->right (y first: forward)"},
      {{0, 90, 90}, kR, kU, "z before y: right->up->up (y first: back)"},
      {{90, 0, 90}, kR, kF, "z before x: right->up->forward (x first: up)"},
      {{90, 90, 90}, kR, kR, "z, x, y: right->up->forward->right"},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    EXPECT_TRUE(Near3(q * c.v, c.expected)) << c.what;
    // The rightmost factor reaches the vector first, so this product spells out the z, x, y order
    // without relying on Euler. Comparing whole rotations also catches an extra spin about the
    // expected direction, which the single probe vector of a row would miss.
    Quaternion composed = Quaternion::AngleAxis(c.euler.y, kU) * Quaternion::AngleAxis(c.euler.x, kR) *
                          Quaternion::AngleAxis(c.euler.z, kF);
    EXPECT_TRUE(SameRotation(q, composed)) << c.what;
  }
}

// The pitches stay below 90 or above 270, because others come back as a different but equivalent
// triple. 89 and 271 sit one degree from the poles, where yaw and roll are hardest to tell apart.
TEST(Quaternion, EulerAnglesRoundTripTable) {
  const Vector3 cases[] = {
      {0, 0, 0},     {10, 20, 30},   {350, 90, 45}, {45, 200, 300}, {80, 10, 350},
      {275, 135, 5}, {0, 359, 0},    {30, 0, 0},    {0, 0, 180},    {330, 315, 300},
      {89, 45, 10},  {271, 300, 170},
  };
  for (Vector3 e : cases) {
    Vector3 got = Quaternion::Euler(e).EulerAngles();
    // An angle of 0 may come back just under 360, where a plain difference would be almost 360, so
    // the distance is taken around the circle.
    EXPECT_LT(tvtest::CircularDiff(got.x, e.x), 1e-3f) << e << " -> " << got;
    EXPECT_LT(tvtest::CircularDiff(got.y, e.y), 1e-3f) << e << " -> " << got;
    EXPECT_LT(tvtest::CircularDiff(got.z, e.z), 1e-3f) << e << " -> " << got;
  }
}

// The extracted angles lie in [0, 360): -30 comes back as 330 and 450 as 90.
TEST(Quaternion, EulerAnglesWrapIntoRange) {
  struct Case { Vector3 in, expected; };
  const Case cases[] = {
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -360, 0}, {0, 0, 0}},
      {{0, 450, 0}, {0, 90, 0}},
      {{0, 0, -90}, {0, 0, 270}},
      // Pitch beyond 90 comes back as the equivalent (180 - x, y + 180, z + 180).
      {{100, 0, 0}, {80, 180, 180}},
  };
  for (const Case& c : cases) {
    Vector3 got = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_TRUE(Near3(got, c.expected, 1e-3f)) << c.in;
  }
  // Floats just below 360 are about 3e-5 apart, so -1e-5 + 360 rounds to exactly 360. Adding a
  // full turn is therefore not enough to stay below the upper bound.
  Vector3 tiny = Quaternion::Euler(0, -1e-5f, 0).EulerAngles();
  EXPECT_GE(tiny.y, 0.0f);
  EXPECT_LT(tiny.y, 360.0f);
}

TEST(Quaternion, EulerAnglesAtThePoles) {
  // At pitch +-90 roll is folded into yaw: Rx(90) Rz(z) = Ry(-z) Rx(90), Rx(-90) Rz(z) = Ry(z) Rx(-90).
  struct Case { Vector3 in, expected; };
  // With the first identity {90, 30, 20} gives yaw 30 - 20 = 10, and with the second {270, 30, 20}
  // gives yaw 30 + 20 = 50. Roll is reported as 0 in both.
  const Case cases[] = {
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{270, 30, 20}, {270, 50, 0}},
      {{-90, 0, 45}, {270, 45, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 got = q.EulerAngles();
    // The sine is flat near 90 degrees, so a rounding error of 6e-8 in it moves the pitch by about
    // 0.02 degrees. That is why the tolerance is wider than in the tables above.
    EXPECT_TRUE(Near3(got, c.expected, 0.05f)) << c.in << " -> " << got;
    EXPECT_TRUE(SameRotation(Quaternion::Euler(got), q, 0.05f)) << c.in;
  }
}

TEST(Quaternion, EulerAnglesRandomRoundTripStaysInRange) {
  Random rng(2024);
  for (int i = 0; i < 2000; ++i) {
    // Braces evaluate their arguments from left to right, so the fixed seed gives the same x, y, z
    // and w on each run. Negative w occurs too, which covers both signs of a rotation.
    Quaternion q = Quaternion{rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f)}
                       .Normalized();
    Vector3 e = q.EulerAngles();
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(e[k], 0.0f);
      EXPECT_LT(e[k], 360.0f);
    }
    // Pitch covers only the half circle from -90 to 90, wrapped to 0..90 and 270..360. Yaw and
    // roll use the full circle.
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e;
    // The rotation is compared because a random quaternion has no known angles to compare with.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << e;
  }
}

TEST(Quaternion, LookRotationTable) {
  struct Case { Vector3 forward, up; Vector3 expectF, expectU, expectR; const char* what; };
  // For the 45 degree row, up x forward gives right = (0, 0, -1), and forward x right then gives
  // up = (-0.7071, 0.7071, 0). The given up is only a hint and is bent until it is perpendicular
  // to forward.
  const Case cases[] = {
      {kF, kU, kF, kU, kR, "forward is identity"},
      {kR, kU, kR, kU, kB, "look right = yaw 90"},
      {kB, kU, kB, kU, kL, "look back = yaw 180"},
      {{0, 0, 5}, {0, 3, 0}, kF, kU, kR, "lengths ignored"},
      {{1, 1, 0}, kU, {kRootHalf, kRootHalf, 0}, {-kRootHalf, kRootHalf, 0}, kB, "45 deg up to the right"},
      {kF, kR, kF, kR, kD, "rolled: up = right"},
      // forward parallel to up: falls back to world up, then keeps Right.
      {kU, kU, kU, kB, kR, "look up = pitch -90"},
      {kD, kU, kD, kF, kR, "look down = pitch 90"},
      {kR, kR, kR, kU, kB, "forward == up: world up used"},
      {kF, Vector3::Zero(), kF, kU, kR, "zero up: world up used"},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(Near3(q * kF, c.expectF)) << c.what;
    EXPECT_TRUE(Near3(q * kU, c.expectU)) << c.what;
    EXPECT_TRUE(Near3(q * kR, c.expectR)) << c.what;
  }
  // Without an up argument world up is used, so looking straight up or down goes through the same
  // parallel fallback as the table rows.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kU), Quaternion::Euler(-90, 0, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kD), Quaternion::Euler(90, 0, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kR), Quaternion::Euler(0, 90, 0)));
  // A zero direction gives nothing to look at and yields identity.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
}

TEST(Quaternion, LookRotationRoundTrip) {
  Random rng(7);
  for (int i = 0; i < 500; ++i) {
    Quaternion q = Quaternion::Euler(rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f));
    // Forward and up of q give q back.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(q * kF, q * kU), q, 0.01f));
    // Any forward comes out as forward, with the up vector above the horizon.
    Vector3 d{rng.Range(-5.f, 5.f), rng.Range(-5.f, 5.f), rng.Range(-5.f, 5.f)};
    // d can be up to about 8.7 long, so the result is compared with its normalised form.
    Quaternion l = Quaternion::LookRotation(d);
    EXPECT_TRUE(Near3(l * kF, d.Normalized(), 1e-5f)) << d;
    Vector3 up = l * kU;
    EXPECT_NEAR(Vector3::Dot(up, d.Normalized()), 0.0f, 1e-5f);
    // With no roll, the y of the up axis equals the horizontal length of the direction, which
    // cannot be negative. Forward (0.6, 0.8, 0), for example, has up (-0.8, 0.6, 0).
    EXPECT_GE(up.y, 0.0f) << d;
  }
}

TEST(Quaternion, ShortestPathLerpAndSlerp) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::AngleAxis(90, kU);
  const Quaternion nb = -b;  // same rotation, other hemisphere
  const Vector3 halfway{std::sin(45 * DEG2RAD), 0, std::cos(45 * DEG2RAD)};
  // The dot product of a and nb is -cos 45, so one side has to be negated before blending.
  // Otherwise the midpoint would lie 135 degrees to the left instead of 45 to the right.
  for (Quaternion target : {b, nb}) {
    EXPECT_TRUE(Near3(Quaternion::Lerp(a, target, 0.5f) * kF, halfway));
    EXPECT_TRUE(Near3(Quaternion::Slerp(a, target, 0.5f) * kF, halfway));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 0.5f), Quaternion::AngleAxis(45, kU)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(target, a, 0.5f), Quaternion::AngleAxis(45, kU)));
  }
  // 270 about up is -90: the short way goes left.
  EXPECT_TRUE(Near3(Quaternion::Slerp(a, Quaternion::AngleAxis(270, kU), 0.5f) * kF, {-kRootHalf, 0, kRootHalf}));
  EXPECT_TRUE(Near3(Quaternion::Lerp(a, Quaternion::AngleAxis(270, kU), 0.5f) * kF, {-kRootHalf, 0, kRootHalf}));
}

// Slerp at 0.25 of 120 degrees gives 30. The normalised linear blend follows the chord and lags in
// the first half. The two agree at 0.5, so the test needs a wide arc and an uneven t.
TEST(Quaternion, SlerpIsConstantSpeedLerpIsNot) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::AngleAxis(120, kU);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 30.0f, 1e-3f);
  // nlerp at 0.25: (0, 0.25 sin60, 0, 0.75 + 0.25 cos60) = (0, 0.216506, 0, 0.875);
  // angle = 2 atan(0.216506 / 0.875) = 27.7958 deg.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f)), 27.7958f, 1e-3f);
}

// The clamped forms stop at the ends for t = 2 and t = -1. The unclamped one carries on along the
// arc: 2 * 60 = 120 and -0.5 * 60 = -30.
TEST(Quaternion, ClampedVersusUnclamped) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::AngleAxis(60, kU);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(120, kU)));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::AngleAxis(-30, kU)));
}

// For 0.01 degrees the cosine of the half angle rounds to 1 in float, so a plain slerp would
// divide zero by zero. Equal inputs are the extreme case.
TEST(Quaternion, SlerpNearlyEqualFallsBackWithoutNaN) {
  const Quaternion a = Quaternion::AngleAxis(10, kR);
  const Quaternion b = Quaternion::AngleAxis(10.01f, kR);
  Quaternion m = Quaternion::Slerp(a, b, 0.5f);
  EXPECT_TRUE(IsFinite(m.x) && IsFinite(m.w));
  EXPECT_TRUE(SameRotation(m, Quaternion::AngleAxis(10.005f, kR), 1e-3f));
  Quaternion same = Quaternion::Slerp(a, a, 0.3f);
  EXPECT_TRUE(IsFinite(same.w));
  EXPECT_TRUE(SameRotation(same, a));
}

TEST(Quaternion, AngleDotEquality) {
  const Quaternion b = Quaternion::AngleAxis(90, kU);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), b), 90.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, kU)), 90.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(b, -b), 0.0f, 1e-4f);
  // An arccosine of the dot product would give 0 here, since the cosine of 0.005 degrees rounds to
  // 1. The tolerance of 1e-4 is tight enough to notice.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, kU)), 0.01f, 1e-4f);
  EXPECT_TRUE(b == -b) << "== compares rotations";
  EXPECT_TRUE(Quaternion::Identity() != Quaternion::AngleAxis(1, kU));
  // The dot product holds the cosine of half the angle, hence 45 for a turn of 90.
  EXPECT_FLOAT_EQ(Quaternion::Dot(Quaternion::Identity(), b), std::cos(45 * DEG2RAD));
}

TEST(Quaternion, InverseAndComposition) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(SameRotation(q * q.Inverse(), Quaternion::Identity()));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity()));
  const Vector3 v{1, 2, 3};
  EXPECT_TRUE(Near3(q.Inverse() * (q * v), v));
  // (a * b) * v == a * (b * v): b is applied first.
  const Quaternion a = Quaternion::AngleAxis(90, kU), b = Quaternion::AngleAxis(90, kR);
  // Pitch takes forward to down, which the yaw about up leaves alone. In the other order yaw takes
  // forward to right, which the pitch about right leaves alone.
  EXPECT_TRUE(Near3((a * b) * kF, kD));
  EXPECT_TRUE(Near3((b * a) * kF, kR));
  const Quaternion scaled{0, 0, 0, 2};
  EXPECT_TRUE(SameRotation(scaled.Normalized(), Quaternion::Identity()));
  // A zero quaternion cannot be divided by its length, so identity stands in for it.
  EXPECT_TRUE(SameRotation(Quaternion{0, 0, 0, 0}.Normalized(), Quaternion::Identity()));
}

TEST(Quaternion, ToAngleAxisTable) {
  struct Case { Quaternion q; float angle; Vector3 axis; };
  // The angle is reported within 0..180 and the axis flips to suit: 270 about up becomes 90 about
  // down. Identity has no axis of its own and reports right.
  const Case cases[] = {
      {Quaternion::AngleAxis(90, {0, 2, 0}), 90, kU},
      {Quaternion::AngleAxis(-90, kU), 90, kD},
      {Quaternion::AngleAxis(270, kU), 90, kD},
      {Quaternion::AngleAxis(45, kF), 45, kF},
      {Quaternion::Identity(), 0, kR},
  };
  for (const Case& c : cases) {
    // No row expects -1, so an output that was never written fails the check.
    float angle = -1;
    Vector3 axis;
    c.q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, c.angle, 1e-3f) << c.q;
    EXPECT_TRUE(Near3(axis, c.axis)) << c.q;
  }
}

TEST(Quaternion, FromToRotationTable) {
  struct Case { Vector3 from, to; };
  // Opposite vectors have a zero cross product and no unique axis. Any perpendicular axis will do,
  // so the loop checks only that the result is finite and that from lands on to.
  const Case cases[] = {
      {kF, kR}, {kF, kU}, {{1, 0, 0}, {0, 2, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}},
      {kF, kB}, {kU, kD}, {kR, kL}, {kF, kF},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w)) << c.from << c.to;
    EXPECT_TRUE(Near3(q * c.from.Normalized(), c.to.Normalized())) << c.from << " -> " << c.to;
  }
  // Landing on the target would still permit extra spin about it. The total angle of 90 shows that
  // the shortest arc was taken.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::FromToRotation(kF, kR)), 90.0f, 1e-3f);
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::Zero(), kR), Quaternion::Identity()));
}

TEST(Quaternion, RotateTowards) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::AngleAxis(90, kU);
  // The third argument is a limit in degrees: 30 stops on the way, while 100 exceeds the 90
  // available and ends on the target. With -b the step still follows the short way, and equal
  // inputs leave no angle to divide by.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::AngleAxis(30, kU)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 100), b));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, -b, 45), Quaternion::AngleAxis(45, kU)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(b, b, 10), b));
}
