#pragma once
// A half-line in world space: origin plus a unit direction (metres).
#include "platform/math/Vector.h"

namespace tv {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tv
