#pragma once
// Physics: scene-level queries over the current World's PhysicsSystem.
//
// Ray casts answer the first enabled, non-trigger collider on the ray whose
// object's layer is in layerMask; triggers and the player's capsule (the
// first live FirstPersonController's body) are never hit. Collider poses are
// brought up to date first, so a ray sees objects moved earlier in the same
// frame. Without a PhysicsSystem (or with a zero or non-finite direction, or
// maxDistance <= 0) nothing is hit.
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

class Camera;
class Collider;

struct RaycastHit {
  // The hit object and collider; valid for the rest of the frame (until
  // deferred destruction), keep a Ref to hold them longer.
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Vector3 point;
  // Unit surface normal, facing the ray's origin side.
  Vector3 normal;
  // Metres from the origin to point.
  float distance = 0.0f;
};

class Physics {
 public:
  static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           LayerMask layerMask = ALL_LAYERS);
  // Through a screen point (pixels, origin bottom-left, y up) of `camera`,
  // out to its far clip plane.
  static std::optional<RaycastHit> RaycastFromCamera(const Camera& camera, Vector2 screenPoint,
                                                     LayerMask layerMask = ALL_LAYERS);
};

}  // namespace tv
