/*
 * Turns the object's forward axis and the authored values into the light parameters the device
 * takes.
 */
#include "platform/graphics/Light.h"

#include <cmath>

#include "platform/engine/Transform.h"

namespace tv {

void Light::Reflect(Reflector<Light>& r) {
  r.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("ambient", &Light::ambient);
}

DirectionalLight Light::Params() const {
  DirectionalLight l;
  const Vector3 d = transform().forward();
  // A near-zero axis cannot be normalised, so the light then points straight down.
  l.direction = d.SqrMagnitude() > 1e-12f ? d.Normalized() : Vector3::Down();
  l.color = color;
  l.intensity = std::isfinite(intensity) && intensity > 0 ? intensity : 0.0f;
  l.ambient = ambient;
  return l;
}

}  // namespace tv
