#pragma once
// SphereCollider. Scene data:
//   {"type": "SphereCollider", "radius": 0.5, "center": [0, 0, 0], "isTrigger": false}
// The object's largest scale axis scales the radius.
#include "platform/physics/Collider.h"

namespace tv {

class SphereCollider : public Collider {
  TV_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  static void Reflect(Reflector<SphereCollider>& r) {
    r.Inherit<Collider>().Field("radius", &SphereCollider::radius);
  }

 protected:
  ShapeKey Shape() const override { return {radius}; }
  BodyId CreateBody(PhysicsWorld& world, const BodyDesc& desc) override;
};

}  // namespace tv
