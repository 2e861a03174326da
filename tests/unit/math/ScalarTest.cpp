/*
 * Checks the scalar helpers against small tables of known results, mainly where a simple formula
 * goes wrong: ties, wrap-around, empty ranges, NaN and values too large for an int. Exact
 * comparison is used where the result has to be exact, and a tolerant one where rounding is
 * expected.
 */
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/math/Scalar.h"

using namespace tv;

TEST(Scalar, SmoothStepTable) {
  // Hand computed: 3t^2 - 2t^3 of the clamped t, then from + (to - from) * h.
  struct Case { float from, to, t, expected; };
  // For 10..20 at 0.25, h = 0.1875 - 0.03125 = 0.15625, which gives 11.5625. Falling ranges work
  // alike: 1 - 2 * 0.15625 = 0.6875.
  const Case cases[] = {
      {0, 1, 0.0f, 0.0f},     {0, 1, 0.25f, 0.15625f}, {0, 1, 0.5f, 0.5f},
      {0, 1, 0.75f, 0.84375f}, {0, 1, 1.0f, 1.0f},      {0, 1, -1.0f, 0.0f},
      {0, 1, 2.0f, 1.0f},     {10, 20, 0.25f, 11.5625f}, {1, -1, 0.25f, 0.6875f},
      {5, 5, 0.3f, 5.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SmoothStep(c.from, c.to, c.t), c.expected) << c.from << ".." << c.to << " t=" << c.t;
}

TEST(Scalar, RoundHalfEvenTable) {
  struct Case { float v, expected; };
  // Ties go to the even neighbour. Adding 0.5 and taking the floor would turn 0.49999997 into 1,
  // and 8388609 into 8388610, because those sums round up in float.
  const Case cases[] = {
      {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},    {-0.5f, 0.0f},
      {-1.5f, -2.0f}, {-2.5f, -2.0f}, {-3.5f, -4.0f}, {1.4f, 1.0f},    {1.6f, 2.0f},
      {-1.6f, -2.0f}, {-1.4f, -1.0f}, {0.0f, 0.0f},   {0.49999997f, 0.0f}, {2.5000002f, 3.0f},
      {8388609.0f, 8388609.0f}, {1e10f, 1e10f},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Scalar, RoundToIntTable) {
  struct Case { float v; int expected; };
  // Values beyond the int range saturate, since casting them directly is undefined behaviour. NaN
  // becomes 0 for the same reason.
  const Case cases[] = {
      {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {7.49f, 7}, {-7.51f, -8},
      {1e10f, INT_MAX}, {-1e10f, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
  EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Scalar, ClampLerpInverseLerp) {
  EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Clamp(7, 0, 3), 3);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 5.0f), 1.0f);
  // Reversed bounds work: (3.5 - 4) / (2 - 4) = 0.25. Equal bounds return 0 instead of dividing by
  // zero.
  EXPECT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  EXPECT_EQ(InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
}

TEST(Scalar, MoveTowardsRepeatPingPong) {
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(Repeat(7.5f, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(Repeat(-0.5f, 3.0f), 2.5f);
  EXPECT_FLOAT_EQ(Repeat(3.0f, 3.0f), 0.0f);
  // -1e-9 + 3 rounds to 3 in float, which is already outside the half-open range.
  EXPECT_GE(Repeat(-1e-9f, 3.0f), 0.0f);
  EXPECT_LT(Repeat(-1e-9f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(PingPong(0.5f, 2.0f), 0.5f);
  EXPECT_FLOAT_EQ(PingPong(2.5f, 2.0f), 1.5f);
  // The pattern repeats after twice the length, so 4.5 acts like 0.5.
  EXPECT_FLOAT_EQ(PingPong(4.5f, 2.0f), 0.5f);
  EXPECT_FLOAT_EQ(PingPong(-0.5f, 2.0f), 0.5f);
}

TEST(Scalar, Angles) {
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  // A half turn is reported as +180, also after a full extra turn.
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 540.0f), 180.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, -90.0f), -90.0f);
  // The result is not wrapped: 350 + 20 * 0.5 = 360. With t = 2 clamped to 1, 10 - 20 = -10.
  EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
  EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 2.0f), -10.0f);
}

TEST(Scalar, ApproximatelySignIsFinite) {
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-6f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 1.0f));  // relative for large values
  EXPECT_TRUE(Approximately(0.0f, 1e-6f));        // absolute near zero
  EXPECT_EQ(Sign(-2.0f), -1.0f);
  EXPECT_EQ(Sign(3.0f), 1.0f);
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_TRUE(IsFinite(1.0f));
  EXPECT_FALSE(IsFinite(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(IsFinite(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(90.0f * DEG2RAD, PI / 2.0f);
  EXPECT_FLOAT_EQ(PI * RAD2DEG, 180.0f);
}
