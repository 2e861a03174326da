#pragma once
// Small deterministic random source (splitmix64): the same seed gives the
// same numbers on every run and platform, unlike the std distributions.
#include <cstdint>

namespace tv::assetgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : _state(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, 1)
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // [-1, 1)
  double Bipolar() { return Uniform() * 2.0 - 1.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  // [lo, hi)
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo)); }

 private:
  std::uint64_t _state;
};

// Stateless hash of integer coordinates, for lattice noise.
inline std::uint64_t Hash(std::uint64_t seed, std::int64_t x, std::int64_t y = 0, std::int64_t z = 0) {
  Rng r(seed ^ (static_cast<std::uint64_t>(x) * 0x8CB92BA72F3D8DD7ull) ^
        (static_cast<std::uint64_t>(y) * 0xD6E8FEB86659FD93ull) ^ (static_cast<std::uint64_t>(z) * 0xA0761D6478BD642Full));
  return r.Next();
}
inline double HashUnit(std::uint64_t seed, std::int64_t x, std::int64_t y = 0, std::int64_t z = 0) {
  return static_cast<double>(Hash(seed, x, y, z) >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace tv::assetgen
