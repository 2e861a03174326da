/*
 * Reflects the blur settings and copies them for the device, passing each through NonNegative
 * while the authored fields stay unchanged.
 */
#include "platform/graphics/DepthOfField.h"

#include <cmath>

namespace tv {
namespace {
// NaN, infinity and negative values become 0; infinity would pass the sign test alone.
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

void DepthOfField::Reflect(Reflector<DepthOfField>& r) {
  r.Field("aperture", &DepthOfField::aperture)
      .Field("focusDistance", &DepthOfField::focusDistance)
      .Field("focusRange", &DepthOfField::focusRange)
      .Field("maxBlurPixels", &DepthOfField::maxBlurPixels);
}

DepthOfFieldParams DepthOfField::Params() const {
  DepthOfFieldParams p;
  p.aperture = NonNegative(aperture);
  p.focusDistance = NonNegative(focusDistance);
  p.focusRange = NonNegative(focusRange);
  p.maxBlurPixels = NonNegative(maxBlurPixels);
  return p;
}

}  // namespace tv
