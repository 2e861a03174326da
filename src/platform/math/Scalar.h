#pragma once
// Scalar maths helpers. All floats are 32-bit; angles are in DEGREES wherever
// an angle appears at the API (DeltaAngle, LerpAngle, ...), like the level data.
#include <cmath>
#include <limits>

namespace tv {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
// General tolerance for unit-scale values (positions in metres, unit vectors,
// colours). NOT the smallest float (that is std::numeric_limits<float>::denorm_min()).
inline constexpr float EPSILON = 1e-5f;

constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// a + (b - a) * t with t clamped to [0, 1].
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where v lies between a and b, clamped to [0, 1]; a == b gives 0.
constexpr float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Hermite 3t^2 - 2t^3 of the clamped t, interpolating from..to.
constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}
// Moves current towards target by at most maxDelta (never overshoots).
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// t wrapped into [0, length) (floor-based, so negative t wraps too).
inline float Repeat(float t, float length) {
  float r = t - std::floor(t / length) * length;
  if (r < 0.0f) r = 0.0f;
  if (r >= length) r = 0.0f;  // rounding of tiny negative t
  return r;
}
// t bounced back and forth in [0, length].
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Shortest signed difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// Interpolates angles in degrees along the shortest way; t clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// |a - b| <= EPSILON * max(1, |a|, |b|): absolute near zero, relative for large values.
inline bool Approximately(float a, float b) {
  float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= EPSILON * scale;
}
// 1 for v >= 0 (including +0 and -0), -1 for v < 0 (never 0, so a sign can always be multiplied in).
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool IsFinite(float v) { return std::isfinite(v); }

// Round to nearest, ties to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0, -1.5 -> -2.
// Independent of the FPU rounding mode. NaN/inf are returned unchanged.
inline float RoundHalfEven(float v) {
  if (!std::isfinite(v)) return v;
  float r = std::floor(v);
  float diff = v - r;  // exact for floats
  if (diff > 0.5f || (diff == 0.5f && std::fmod(r, 2.0f) != 0.0f)) r += 1.0f;
  return r == 0.0f ? std::copysign(0.0f, v) : r;
}
// RoundHalfEven as int, saturating at the int range; NaN gives 0.
inline int RoundToInt(float v) {
  if (std::isnan(v)) return 0;
  float r = RoundHalfEven(v);
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace tv
