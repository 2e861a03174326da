#pragma once
// BoxCollider: an oriented box. Scene data:
//   {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 0], "isTrigger": false}
// size: full extents in local units (before the object's scale).
#include "platform/physics/Collider.h"

namespace tv {

class BoxCollider : public Collider {
  TV_COMPONENT(BoxCollider)
 public:
  Vector3 size{1.0f, 1.0f, 1.0f};

  static void Reflect(Reflector<BoxCollider>& r) { r.Inherit<Collider>().Field("size", &BoxCollider::size); }

 protected:
  ShapeKey Shape() const override { return {size.x, size.y, size.z}; }
  BodyId CreateBody(PhysicsWorld& world, const BodyDesc& desc) override;
};

}  // namespace tv
