/*
 * Checks keyframe curves: cubic Hermite interpolation between keys, steps where a tangent is
 * infinite, and wrap modes for times outside the keys. Keyframe values are given as time, value,
 * in tangent and out tangent. Tests that assign keys directly write them in time order, since only
 * AddKey is shown to sort.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/math/Curve.h"

using namespace tv;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

TEST(Curve, EmptyAndSingleKey) {
  Curve empty;
  EXPECT_EQ(empty.Evaluate(0.0f), 0.0f);
  EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
  Curve one;
  one.AddKey(1.0f, 5.0f);
  for (float t : {-10.0f, 0.0f, 1.0f, 2.0f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 5.0f) << t;
  // One key spans no time, so looping has no length to wrap by and must still give the key's
  // value.
  one.postWrapMode = WrapMode::Loop;
  EXPECT_EQ(one.Evaluate(7.0f), 5.0f);
}

TEST(Curve, LinearTable) {
  const Curve c = Curve::Linear(0, 0, 2, 10);
  struct Case { float t, v; };
  const Case cases[] = {{0, 0}, {0.5f, 2.5f}, {1, 5}, {1.5f, 7.5f}, {2, 10}, {-1, 0}, {3, 10}};
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
  // The slope is -2, so 1.5 after the first key the value is 4 - 3 = 1.
  const Curve down = Curve::Linear(1, 4, 3, 0);
  EXPECT_NEAR(down.Evaluate(2.5f), 1.0f, 1e-5f);
}

TEST(Curve, EaseInOutTable) {
  const Curve c = Curve::EaseInOut(0, 0, 1, 10);
  // Flat tangents: value = 10 (3s^2 - 2s^3).
  struct Case { float t, v; };
  // At s = 0.25 the formula gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10 is 1.5625.
  const Case cases[] = {{0, 0}, {0.25f, 1.5625f}, {0.5f, 5}, {0.75f, 8.4375f}, {1, 10}};
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
  EXPECT_NEAR(Curve::EaseInOut(2, 4, 6, 8).Evaluate(4), 6.0f, 1e-5f) << "midpoint at mid time";
}

TEST(Curve, HermiteTangentsScaleWithDt) {
  Curve c;
  c.keys = {Keyframe{0, 0, 0, 2}, Keyframe{1, 0, -2, 0}};
  // s = 0.5: h10 = 0.125, h11 = -0.125 -> 0.125*2 + (-0.125)(-2) = 0.5.
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
  c.keys = {Keyframe{0, 0, 0, 2}, Keyframe{2, 0, -2, 0}};
  // dt = 2 doubles the tangent terms.
  EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(Curve, StepTangentHoldsValue) {
  Curve out;
  // An infinite tangent on either side of a segment, of either sign, holds the left value up to
  // but not including the next key: 1 at 0.999, 3 at 1.
  out.keys = {Keyframe{0, 1, 0, kInf}, Keyframe{1, 3, 0, 0}};
  EXPECT_EQ(out.Evaluate(0.0f), 1.0f);
  EXPECT_EQ(out.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(out.Evaluate(0.999f), 1.0f);
  EXPECT_EQ(out.Evaluate(1.0f), 3.0f);
  Curve in;
  in.keys = {Keyframe{0, 1, 0, 0}, Keyframe{1, 3, -kInf, 0}};
  EXPECT_EQ(in.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(in.Evaluate(1.0f), 3.0f);
}

TEST(Curve, WrapModes) {
  Curve c = Curve::Linear(0, 0, 1, 1);
  struct Case { WrapMode pre, post; float t, v; };
  const Case cases[] = {
      {WrapMode::Clamp, WrapMode::Clamp, 5.0f, 1.0f},
      {WrapMode::Clamp, WrapMode::Clamp, -5.0f, 0.0f},
      {WrapMode::Clamp, WrapMode::Loop, 1.25f, 0.25f},
      {WrapMode::Clamp, WrapMode::Loop, 2.5f, 0.5f},
      {WrapMode::Loop, WrapMode::Clamp, -0.25f, 0.75f},
      {WrapMode::Clamp, WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::Clamp, WrapMode::PingPong, 2.25f, 0.25f},
      {WrapMode::PingPong, WrapMode::Clamp, -0.25f, 0.25f},
      {WrapMode::Loop, WrapMode::Clamp, 1.5f, 1.0f},   // pre mode does not affect after
      {WrapMode::Clamp, WrapMode::Loop, -0.5f, 0.0f},  // post mode does not affect before
  };
  // PingPong runs back after the end, so 1.25 reads 2 - 1.25 = 0.75, and 2.25 is 0.25 into the
  // next forward run.
  for (const Case& k : cases) {
    c.preWrapMode = k.pre;
    c.postWrapMode = k.post;
    EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
  }
  // Range not starting at 0: [2, 4], values 0..10.
  Curve d = Curve::Linear(2, 0, 4, 10);
  // Wrapping counts from the first key: 5.5 is 3.5 past 2, which loops to 1.5, so time 3.5 and
  // value 7.5. PingPong mirrors 3.5 to 4 - 3.5 = 0.5, so value 2.5.
  d.postWrapMode = WrapMode::Loop;
  EXPECT_NEAR(d.Evaluate(5.0f), 5.0f, 1e-5f);
  EXPECT_NEAR(d.Evaluate(5.5f), 7.5f, 1e-5f);
  d.postWrapMode = WrapMode::PingPong;
  EXPECT_NEAR(d.Evaluate(5.0f), 5.0f, 1e-5f);
  EXPECT_NEAR(d.Evaluate(5.5f), 2.5f, 1e-5f);
  EXPECT_NEAR(d.Evaluate(kInf), d.Evaluate(kInf), 1e-5f) << "infinite time stays finite";
  EXPECT_TRUE(std::isfinite(d.Evaluate(kInf)));
}

TEST(Curve, AddKeyKeepsOrderAndKeysAreHit) {
  Curve c;
  c.AddKey(2, 20);
  c.AddKey(0, 0);
  c.AddKey(1, 10);
  ASSERT_EQ(c.keys.size(), 3u);
  EXPECT_EQ(c.keys[0].time, 0.0f);
  EXPECT_EQ(c.keys[1].time, 1.0f);
  EXPECT_EQ(c.keys[2].time, 2.0f);
  EXPECT_EQ(c.Evaluate(1.0f), 10.0f);
  EXPECT_NEAR(c.Evaluate(1.5f), 15.0f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-5f);
}

TEST(Curve, ConstantDuplicateTimesAndNaN) {
  const Curve k = Curve::Constant(0, 1, 7);
  EXPECT_EQ(k.Evaluate(0.3f), 7.0f);
  EXPECT_EQ(k.Evaluate(-3.0f), 7.0f);
  Curve jump;
  // Two keys at time 1 make a jump: the earlier one ends the left segment and the later one wins
  // at exactly 1.
  jump.keys = {Keyframe{0, 0}, Keyframe{1, 0}, Keyframe{1, 5}, Keyframe{2, 5}};
  EXPECT_NEAR(jump.Evaluate(0.999f), 0.0f, 1e-5f);
  EXPECT_EQ(jump.Evaluate(1.0f), 5.0f);
  EXPECT_EQ(jump.Evaluate(1.5f), 5.0f);
  // A NaN time gives 0 even though the curve has keys.
  EXPECT_EQ(jump.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
