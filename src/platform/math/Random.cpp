/*
 * Advances a four-word xoshiro256** state and maps its draws to ranges; both Range overloads draw
 * through NextU64, so every call moves the shared sequence on.
 */
#include "platform/math/Random.h"

namespace tv {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
  uint64_t x = seed;
  // SplitMix64 advances x by reference, so the four words differ and cannot all be zero, a state
  // the generator would never leave.
  for (uint64_t& s : s_) s = SplitMix64(x);
}

uint64_t Random::NextU64() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  // Saved before s_[1] changes; reordering these updates alters the sequence.
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can overflow int. For range 10 the threshold is 6, so draws 0
  // to 5 are retried.
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // Reject the lowest 2^64 mod range values so the rest split evenly.
  const uint64_t threshold = (0 - range) % range;
  uint64_t x;
  do {
    x = NextU64();
  } while (x < threshold);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % range));
}

float Random::Range(float min, float max) {
  const float u = Value();
  float r = min * (1.0f - u) + max * u;  // exactly min at u = 0, max at u = 1
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return r;
}

Random& Random::Global() {
  static Random instance(1);
  return instance;
}

}  // namespace tv
