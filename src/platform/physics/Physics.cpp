/*
 * Answers ray queries against the current world's physics system and translates the body that was
 * hit into its component and object. A query through a camera only builds the ray, then takes the
 * same path.
 */
#include "platform/physics/Physics.h"

#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace tv {

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask) {
  PhysicsSystem* system = PhysicsSystem::Current();
  if (system == nullptr) return std::nullopt;
  system->SyncColliders();
  std::optional<RayHit> hit =
      system->physicsWorld().RayCast(origin, direction, maxDistance, layerMask, system->PlayerBody());
  if (!hit) return std::nullopt;
  Component* owner = system->OwnerOf(hit->id);
  // A body whose owner no longer resolves counts as a miss, so a returned hit has its gameObject
  // set.
  if (owner == nullptr) return std::nullopt;
  RaycastHit out;
  out.gameObject = &owner->gameObject();
  // Null when the owner is not a Collider.
  out.collider = dynamic_cast<Collider*>(owner);
  out.point = hit->point;
  out.normal = hit->normal;
  out.distance = hit->distance;
  return out;
}

std::optional<RaycastHit> Physics::RaycastFromCamera(const Camera& camera, Vector2 screenPoint, LayerMask layerMask) {
  Ray ray = camera.ScreenPointToRay(screenPoint);
  return Raycast(ray.origin, ray.direction, camera.farClipPlane, layerMask);
}

}  // namespace tv
