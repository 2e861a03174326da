/*
 * Builds a box body from full extents, which are halved and raised to the minimum before the world
 * sees them.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

BodyId BoxCollider::CreateBody(PhysicsWorld& world, const BodyDesc& desc) {
  // The collider world's limit is on half extents.
  bool bad = false;
  // With size.x = 0 the half is MIN_COLLIDER_SIZE, so the full extent used is twice that.
  Vector3 half{UsableSize(size.x * 0.5f, bad), UsableSize(size.y * 0.5f, bad), UsableSize(size.z * 0.5f, bad)};
  if (bad)
    LogWarning(Describe(), ": size (", size.x, ", ", size.y, ", ", size.z, ") is not positive; using (", half.x * 2,
               ", ", half.y * 2, ", ", half.z * 2, ")");
  return world.AddBox(half, desc);
}

}  // namespace tv
