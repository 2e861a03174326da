#pragma once
// Sweep-and-slide movement of an upright capsule against a Bullet collision
// world (the walking logic behind CharacterBody; see CharacterBody.h for the
// behaviour). Backend-internal: Bullet types appear only as forward
// declarations.
//
// The motor does not own the world or the capsule's collision object; both
// must outlive it. The object's shape must be the capsule described by the
// desc, centred on the object's origin. The motor keeps the object's
// transform (and its bounding box, when the object is in the world) at the
// motor's position.
#include <cstdint>

#include "platform/math/Vector.h"
#include "platform/physics/CharacterBody.h"

class btCollisionWorld;
class btCollisionObject;
class btConvexShape;

namespace tv::bullet {

class CharacterMotor {
 public:
  // desc is already clamped to sane sizes.
  CharacterMotor(btCollisionWorld& world, btCollisionObject& body, const CharacterBodyDesc& desc);

  void Move(Vector3 horizontalVelocity, float dt);
  void Warp(Vector3 position);

  Vector3 Position() const { return _position; }
  Vector3 Velocity() const { return _velocity; }
  bool IsGrounded() const { return _grounded; }

  // Longest sub-step of a Move, seconds.
  static constexpr float MAX_SUBSTEP = 1.0f / 60.0f;
  // Longest Move; longer frames are cut to it.
  static constexpr float MAX_MOVE_TIME = 0.5f;

 private:
  struct SweepHit {
    bool hit = false;
    float distance = 0.0f;  // along the sweep, metres
    Vector3 normal;         // unit, facing the capsule
    Vector3 point;          // on the surface hit
  };
  struct SlideResult {
    Vector3 position;
    bool hitCeiling = false;
  };

  void SubStep(Vector3 horizontalVelocity, float h);
  void Depenetrate();
  SweepHit Sweep(Vector3 from, Vector3 delta) const;
  // Moves from `from` by `delta`, stopping short of the first hit by the skin
  // width; returns the end point.
  Vector3 SweepStop(Vector3 from, Vector3 delta) const;
  SlideResult SlideMove(Vector3 from, Vector3 delta, bool walking) const;
  bool IsWalkable(const SweepHit& hit) const;
  bool IsWalkableNormal(Vector3 normal) const;
  // The ground under `from` within `distance`, if it is walkable.
  SweepHit FindGround(Vector3 from, float distance) const;
  void SyncObject();

  btCollisionWorld& _world;
  btCollisionObject& _body;
  const btConvexShape* _shape;
  CharacterBodyDesc _desc;
  float _minWalkableNormalY;
  Vector3 _position;
  Vector3 _velocity;
  bool _grounded = false;
};

}  // namespace tv::bullet
