/*
 * Clamps radius and height separately, then builds a capsule body from both.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

BodyId CapsuleCollider::CreateBody(PhysicsWorld& world, const BodyDesc& desc) {
  bool bad = false;
  float r = UsableSize(radius, bad);
  float h = UsableSize(height, bad);
  if (bad) LogWarning(Describe(), ": radius ", radius, " or height ", height, " is not positive; using ", r, ", ", h);
  // Radius 0.5 with height 0.6 gives max(0.6, 1.0) = 1.0, with no warning.
  return world.AddCapsule(r, std::max(h, 2.0f * r), desc);
}

}  // namespace tv
