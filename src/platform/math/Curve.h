#pragma once
// Animation/easing curve of cubic Hermite keys, as authored in scene data.
//
// Evaluate(t):
// - keys must be sorted by time (AddKey keeps them sorted; if you fill `keys`
//   directly, sort them yourself). Evaluate never allocates.
// - no key -> 0; one key -> its value.
// - outside [first.time, last.time] the wrap mode applies: preWrapMode before,
//   postWrapMode after. Clamp holds the end value, Loop repeats the range,
//   PingPong mirrors it back and forth.
// - between keys k0, k1 with dt = t1 - t0 and s = (t - t0) / dt:
//     value = h00(s) v0 + h10(s) dt out0 + h01(s) v1 + h11(s) dt in1
//   (cubic Hermite basis). An infinite k0.outTangent or k1.inTangent makes the
//   segment a step: it holds v0 until t1.
// - several keys at the same time make a jump: from that time on the last of
//   them is used. NaN t gives the first key's value.
#include <vector>

namespace tv {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

enum class WrapMode { Clamp, Loop, PingPong };

class Curve {
 public:
  std::vector<Keyframe> keys;
  WrapMode preWrapMode = WrapMode::Clamp, postWrapMode = WrapMode::Clamp;

  float Evaluate(float t) const;
  // Inserts in time order (after any keys with the same time).
  void AddKey(Keyframe key);
  void AddKey(float time, float value) { AddKey(Keyframe{time, value, 0, 0}); }

  // Straight line from (t0, v0) to (t1, v1): tangents = slope.
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Ease in and out from (t0, v0) to (t1, v1): all tangents 0.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  // v from t0 to t1.
  static Curve Constant(float t0, float t1, float v);
};

}  // namespace tv
