#pragma once
// CapsuleCollider: upright along the local y axis. Scene data:
//   {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 0, 0], "isTrigger": false}
// height: total, both hemispheres included; raised to 2 * radius when
// smaller. The larger of the x and z scales scales the radius, y the height.
#include "platform/physics/Collider.h"

namespace tv {

class CapsuleCollider : public Collider {
  TV_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;

  static void Reflect(Reflector<CapsuleCollider>& r) {
    r.Inherit<Collider>().Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
  }

 protected:
  ShapeKey Shape() const override { return {radius, height}; }
  BodyId CreateBody(PhysicsWorld& world, const BodyDesc& desc) override;
};

}  // namespace tv
