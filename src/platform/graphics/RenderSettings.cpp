/*
 * Exposes the fog fields to reflection and derives the frame's FogParams from them, repairing bad
 * distances in the result and leaving the fields as written.
 */
#include "platform/graphics/RenderSettings.h"

#include <cmath>

namespace tv {

void RenderSettings::Reflect(Reflector<RenderSettings>& r) {
  r.Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStartDistance", &RenderSettings::fogStartDistance)
      .Field("fogEndDistance", &RenderSettings::fogEndDistance);
}

FogParams RenderSettings::Params() const {
  FogParams f;
  f.enabled = fog;
  f.color = fogColor;
  f.start = std::isfinite(fogStartDistance) ? fogStartDistance : 0.0f;
  f.end = std::isfinite(fogEndDistance) ? fogEndDistance : f.start + 1.0f;
  // Start 10 with end 5 gives an end of 10.001.
  if (f.end <= f.start) f.end = f.start + 0.001f;
  return f;
}

}  // namespace tv
