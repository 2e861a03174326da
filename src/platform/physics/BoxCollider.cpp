#include "platform/physics/BoxCollider.h"

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

BodyId BoxCollider::CreateBody(PhysicsWorld& world, const BodyDesc& desc) {
  bool bad = false;
  Vector3 usable{UsableSize(size.x, bad), UsableSize(size.y, bad), UsableSize(size.z, bad)};
  if (bad)
    LogWarning(Describe(), ": size (", size.x, ", ", size.y, ", ", size.z, ") is not positive; using (", usable.x,
               ", ", usable.y, ", ", usable.z, ")");
  return world.AddBox(usable * 0.5f, desc);
}

}  // namespace tv
