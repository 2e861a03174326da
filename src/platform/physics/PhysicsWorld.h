#pragma once
// A world of colliders for queries and triggers: static and moved-by-hand
// boxes, spheres, capsules and triangle meshes, trigger volumes, and
// character bodies. Nothing here is simulated; colliders stay where they are
// put (SetPose) and character bodies move themselves (CharacterBody::Move).
//
// Ownership: the world owns every body it creates; callers hold BodyIds.
// Threads: main thread only. Nothing in the world calls back into the
// caller: trigger events are collected by Step and read after it.
//
// Trigger semantics (exactly once):
// - after each Step the world holds the set of (trigger, other) pairs that
//   really overlap (the broad phase's bounding-box pairs confirmed by the
//   narrow phase); the events of that Step are the difference from the set
//   of the previous Step: an Enter per new pair, an Exit per vanished pair.
// - so enabling either side while they overlap gives an Enter; disabling or
//   removing either side gives an Exit; a move or warp that ends outside the
//   trigger gives nothing for volumes merely passed on the way.
// - two triggers never report each other; every other body (colliders and
//   character bodies) sets triggers off.
// - order within a Step: all exits, then all enters, each sorted by
//   (triggerId, otherId).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Sizes are in the body's local space before desc.scale. A zero, negative
  // or non-finite size is raised to MIN_COLLIDER_SIZE with one warning.
  BodyId AddBox(Vector3 halfExtents, const BodyDesc& desc);
  BodyId AddSphere(float radius, const BodyDesc& desc);
  // height: total height along the local y axis, hemispheres included; at
  // least 2 * radius.
  BodyId AddCapsule(float radius, float height, const BodyDesc& desc);
  // Triangles in local space, three indices each; the data is copied.
  // Triangles with an out-of-range index, and a trailing incomplete one, are
  // dropped with one warning; a mesh left with no triangle collides with
  // nothing but still gets an id. A mesh trigger detects character bodies
  // and convex colliders only, not other meshes.
  BodyId AddStaticMesh(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices,
                       const BodyDesc& desc);

  // Creates a character body (position and shape from desc). The pointer is
  // owned by the world; see CharacterBody.h for its lifetime.
  CharacterBody* AddCharacter(const CharacterBodyDesc& desc);
  // The character body with this id, or nullptr (unknown id, removed, or not
  // a character).
  CharacterBody* FindCharacter(BodyId id);

  // Moves a collider (the binding calls it when the transform changed).
  // For a character body only the position counts and, when it differs
  // from the current one, acts as CharacterBody::Warp. Non-finite input is
  // refused with a warning. Unknown ids log a warning and do nothing, as in
  // every operation below taking an id.
  void SetPose(BodyId id, Vector3 position, Quaternion rotation, Vector3 scale);
  // A disabled body is out of the world: no ray, sweep or trigger sees it.
  void SetEnabled(BodyId id, bool enabled);
  // Removes the body for good (a character body is destroyed). Exits for
  // triggers it was in come with the next Step.
  void Remove(BodyId id);
  void SetTag(BodyId id, std::string tag);
  void SetLayer(BodyId id, int layer);
  void SetUserData(BodyId id, uint64_t userData);

  bool Exists(BodyId id) const;
  bool IsEnabled(BodyId id) const;  // false for unknown ids
  bool IsTrigger(BodyId id) const;  // false for unknown ids
  // Empty for unknown ids.
  std::string Tag(BodyId id) const;
  uint64_t UserData(BodyId id) const;
  // World position; zero for unknown ids.
  Vector3 Position(BodyId id) const;
  size_t BodyCount() const;

  // Refreshes the trigger overlaps and returns this step's events. dt
  // (seconds) is accepted for the frame loop's sake; nothing here depends on
  // it. The reference stays valid until the next Step or the world's end.
  const std::vector<TriggerEvent>& Step(float dt);
  const std::vector<TriggerEvent>& LastTriggerEvents() const;

  // First non-trigger, enabled body on the ray whose layer is in layerMask,
  // skipping `ignore` (e.g. the player's own capsule). direction need not be
  // unit length; a zero or non-finite direction or origin, or a
  // maxDistance <= 0, hits nothing (a warning for the non-finite cases).
  // A ray starting inside a collider does not hit that collider.
  std::optional<RayHit> RayCast(Vector3 origin, Vector3 direction, float maxDistance,
                                LayerMask layerMask = ALL_LAYERS, BodyId ignore = NO_BODY) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace tv
