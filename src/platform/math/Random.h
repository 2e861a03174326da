#pragma once
// Deterministic pseudo-random numbers: xoshiro256** seeded by splitmix64, with
// our own mapping to ranges (no std:: distributions), so a seed gives the same
// sequence with g++/libstdc++ and clang/libc++ on every platform.
#include <array>
#include <cstdint>

namespace tv {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { InitState(seed); }
  // Resets the generator: the state is four outputs of splitmix64(seed).
  void InitState(uint64_t seed);

  // Uniform in [min, max), unbiased (rejection); max <= min returns min.
  int Range(int min, int max);
  // Uniform in [min, max], both ends reachable (24-bit resolution).
  // Swapped bounds work too (result in [max, min]).
  float Range(float min, float max);
  // Uniform in [0, 1], both ends inclusive: k / (2^24 - 1), k in [0, 2^24).
  float Value() { return UnitFromBits(NextU64()); }
  // Raw 64-bit xoshiro256** output.
  uint64_t NextU64();

  // The mapping used by Value(): top 24 bits of a 64-bit draw to [0, 1].
  static float UnitFromBits(uint64_t bits) {
    return static_cast<float>(bits >> 40) / 16777215.0f;
  }

  // Full state, e.g. to save and restore a game's random stream.
  std::array<uint64_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  void SetState(const std::array<uint64_t, 4>& s) { for (int i = 0; i < 4; ++i) s_[i] = s[i]; }

  // Process-wide instance (seed 1 until re-seeded). Not thread-safe: use it
  // from the game thread only; other threads should own a Random.
  static Random& Global();

 private:
  uint64_t s_[4];
};

}  // namespace tv
