/*
 * Evaluates keyframed curves and builds simple ones. Evaluate brings the time into the key range,
 * finds the enclosing segment by binary search and blends its two keys. That search relies on the
 * time order that AddKey keeps.
 */
#include "platform/math/Curve.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Scalar.h"

namespace tv {

namespace {
float WrapTime(float t, float t0, float len, WrapMode mode) {
  switch (mode) {
    // Wrapping works on the offset from the first key: with keys from 1 to 3, t = 4.5 has offset
    // 3.5, which repeats to 1.5 and gives 2.5.
    case WrapMode::Loop: return t0 + Repeat(t - t0, len);
    case WrapMode::PingPong: return t0 + PingPong(t - t0, len);
    case WrapMode::Clamp: break;
  }
  return t;  // Clamp is handled by the caller
}
}  // namespace

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  const Keyframe& first = keys.front();
  const Keyframe& last = keys.back();
  if (keys.size() == 1 || std::isnan(t)) return first.value;
  const float t0 = first.time, t1 = last.time;
  const float len = t1 - t0;
  // All keys share one time, so there is no range to wrap or divide by.
  if (!(len > 0.0f)) return t < t0 ? first.value : last.value;
  if (t < t0) {
    if (preWrapMode == WrapMode::Clamp) return first.value;
    t = WrapTime(t, t0, len, preWrapMode);
  } else if (t > t1) {
    if (postWrapMode == WrapMode::Clamp) return last.value;
    t = WrapTime(t, t0, len, postWrapMode);
  }
  if (!(t >= t0)) t = t0;  // rounding, or infinite t in Loop/PingPong
  if (t > t1) t = t1;

  // First key with time > t; the segment starts at the key before it.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  if (it == keys.end()) return last.value;
  const Keyframe& k1 = *it;
  // Stepping back is valid because t is at least the first key's time, so the search cannot return
  // begin().
  const Keyframe& k0 = *(it - 1);
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  // dt is above zero even with duplicate times, since k0.time <= t < k1.time.
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. With zero tangents
  // from (0, 0) to (2, 10), t = 0.5 gives s = 0.25, h01 = 0.15625 and a value of 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void Curve::AddKey(Keyframe key) {
  auto it = std::upper_bound(keys.begin(), keys.end(), key.time,
                             [](float v, const Keyframe& k) { return v < k.time; });
  keys.insert(it, key);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  Curve c;
  c.keys = {Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
  return c;
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  Curve c;
  c.keys = {Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}};
  return c;
}

Curve Curve::Constant(float t0, float t1, float v) {
  Curve c;
  c.keys = {Keyframe{t0, v, 0, 0}, Keyframe{t1, v, 0, 0}};
  return c;
}

}  // namespace tv
