#pragma once
// Colour over a 0..1 parameter: keys of (time, colour), linear between keys,
// the end keys held outside them. Keys may be in any order. No key gives
// opaque white. Evaluate never allocates.
//
// Scene data: {"keys": [{"time": 0, "color": [1,1,1,1]}, {"time": 1, "color": [1,1,1,0]}]}
#include <vector>

#include "platform/engine/Reflection.h"

namespace tv {

struct GradientKey {
  float time = 0;
  Color color{1, 1, 1, 1};
  static void Reflect(Reflector<GradientKey>& r) { r.Field("time", &GradientKey::time).Field("color", &GradientKey::color); }
};

struct Gradient {
  std::vector<GradientKey> keys;

  Color Evaluate(float t) const;
  static void Reflect(Reflector<Gradient>& r) { r.Field("keys", &Gradient::keys); }
};

}  // namespace tv
