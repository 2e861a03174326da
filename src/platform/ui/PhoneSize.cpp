/*
 * Converts between screen units and millimetres through the length of the screen's diagonal.
 */
#include "platform/ui/PhoneSize.h"

#include <cmath>

namespace tv {

float PhoneSize::UnitsPerMillimetre(float width, float height) {
  // The negated form also turns away NaN, which x <= 0 would let through.
  if (!(width > 0) || !(height > 0)) return 0.0f;
  return std::sqrt(width * width + height * height) / DIAGONAL_MM;
}

float PhoneSize::UnitsToMillimetres(float units, float width, float height) {
  const float perMm = UnitsPerMillimetre(width, height);
  return perMm > 0 ? units / perMm : 0.0f;
}

}  // namespace tv
