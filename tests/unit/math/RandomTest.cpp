/*
 * Fixes the exact sequence that a seed produces and the way raw 64-bit draws become floats and
 * integers. Code that relies on repeatable seeds breaks if either the generator or a mapping
 * changes. Float ranges include both ends while integer ranges exclude the upper one, and the
 * tests reach for these ends directly.
 */
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/math/Random.h"

using namespace tv;

// Reference values from an independent implementation of xoshiro256** seeded
// by splitmix64 (whose first output for seed 0 is the published 0xE220A8397B1DCDAF).
TEST(Random, KnownFirstValues) {
  Random seed1(1);
  const uint64_t expected1[] = {0xb3f2af6d0fc710c5ULL, 0x853b559647364ceaULL, 0x92f89756082a4514ULL,
                                0x642e1c7bc266a3a7ULL};
  for (uint64_t e : expected1) EXPECT_EQ(seed1.NextU64(), e);
  Random seed42(42);
  const uint64_t expected42[] = {0x15780b2e0c2ec716ULL, 0x6104d9866d113a7eULL, 0xae17533239e499a1ULL,
                                 0xecb8ad4703b360a1ULL};
  for (uint64_t e : expected42) EXPECT_EQ(seed42.NextU64(), e);
  Random byDefault;
  EXPECT_EQ(byDefault.NextU64(), 0xb3f2af6d0fc710c5ULL) << "default seed is 1";
}

TEST(Random, KnownValuesAndRanges) {
  Random r(1);
  // Value = (bits >> 40) / (2^24 - 1): 0xb3f2af = 11793071, 0x853b55 = 8731477.
  EXPECT_EQ(r.Value(), 11793071.0f / 16777215.0f);
  EXPECT_EQ(r.Value(), 8731477.0f / 16777215.0f);
  Random ints(7);
  const int expected[] = {4, 4, 8, 4, 4, 1, 6, 6};
  for (int e : expected) EXPECT_EQ(ints.Range(0, 10), e);
  // The width is 10 again, so the same draws come out 5 lower: the first 4 becomes -1.
  Random shifted(7);
  for (int e : expected) EXPECT_EQ(shifted.Range(-5, 5), e - 5);
}

TEST(Random, SameSeedSameSequence) {
  Random a(12345), b(12345), c(12346);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    uint64_t x = a.NextU64();
    EXPECT_EQ(x, b.NextU64());
    differs |= x != c.NextU64();
  }
  EXPECT_TRUE(differs);
  Random d(99);
  const uint64_t first = d.NextU64();
  d.NextU64();
  // Seeding again rewinds to the first value, while a saved state resumes in mid-sequence.
  d.InitState(99);
  EXPECT_EQ(d.NextU64(), first);
  auto state = d.State();
  const uint64_t next = d.NextU64();
  d.SetState(state);
  EXPECT_EQ(d.NextU64(), next);
  EXPECT_EQ(&Random::Global(), &Random::Global());
}

TEST(Random, IntRangeBounds) {
  Random r(3);
  int counts[7] = {};
  for (int i = 0; i < 70000; ++i) {
    int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ++counts[v + 3];
  }
  for (int c : counts) {
    // The standard deviation is about 93, so a margin of 500 is over five of them.
    EXPECT_GT(c, 9500);  // expected 10000 each
    EXPECT_LT(c, 10500);
  }
  EXPECT_EQ(r.Range(5, 5), 5);
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(r.Range(5, 3), 5);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Range(0, 1), 0);
  for (int i = 0; i < 1000; ++i) {
    // This width is 2^32 - 1, which does not fit in an int.
    int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
  bool sawMin = false;
  for (int i = 0; i < 1000; ++i) sawMin |= r.Range(INT_MAX - 2, INT_MAX) == INT_MAX - 2;
  EXPECT_TRUE(sawMin);
}

TEST(Random, UnitMappingReachesBothEnds) {
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(~0ULL), 1.0f);
  // Only the top 24 bits count: 0xFFFFFF gives exactly 1, and 0xFFFFFE falls one step short.
  EXPECT_EQ(Random::UnitFromBits(0xFFFFFF0000000000ULL), 1.0f);
  EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFFFFFFFFFULL), 1.0f);
  EXPECT_GT(Random::UnitFromBits(1ULL << 40), 0.0f);
}

TEST(Random, FloatRangeReachesBothEnds) {
  // Each end has probability 2^-24 per draw; draw until both were seen.
  Random r(5);
  bool sawMin = false, sawMax = false;
  long draws = 0;
  // The cap allows about 24 expected hits per end, so missing one by chance is very unlikely.
  for (; draws < 400000000L && !(sawMin && sawMax); ++draws) {
    float v = r.Range(0.1f, 0.7f);
    if (v < 0.1f || v > 0.7f) FAIL() << "out of range: " << v;
    sawMin |= v == 0.1f;
    sawMax |= v == 0.7f;
  }
  EXPECT_TRUE(sawMin) << draws;
  EXPECT_TRUE(sawMax) << draws;
  Random s(6);
  for (int i = 0; i < 10000; ++i) {
    float v = s.Range(3.0f, -1.0f);  // swapped bounds
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 3.0f);
    float u = s.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(s.Range(2.0f, 2.0f), 2.0f);
}
