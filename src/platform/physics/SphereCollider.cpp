/*
 * Creates the world body for a sphere component, swapping an unusable radius for the one
 * UsableSize returns and logging both values.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

BodyId SphereCollider::CreateBody(PhysicsWorld& world, const BodyDesc& desc) {
  bool bad = false;
  float usable = UsableSize(radius, bad);
  if (bad) LogWarning(Describe(), ": radius ", radius, " is not positive; using ", usable);
  return world.AddSphere(usable, desc);
}

}  // namespace tv
