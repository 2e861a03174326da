#pragma once
// The first-person character's physics body: an upright capsule that walks
// with sweep-and-slide against the world's non-trigger colliders.
//
// Created and owned by a PhysicsWorld (PhysicsWorld::AddCharacter). The
// pointer stays valid until PhysicsWorld::Remove(Id()) or the world's
// destruction; keep Id() across frames and resolve it again with
// PhysicsWorld::FindCharacter.
//
// The body is a collider like any other: ray casts hit it (unless told to
// ignore it) and it sets off triggers, also while nobody drives it. It is
// never part of its own sweeps. Only the main thread may use it, never from
// inside PhysicsWorld::Step.
//
// Movement: every Move is cut into equal sub-steps of at most 1/60 s, so the
// same input gives the same path at 60 and at 20 frames per second. Within a
// sub-step: push out of any penetration (a few passes), slide along the
// surfaces hit (walls, inside corners without jitter), climb obstacles up to
// stepHeight, walk up slopes up to slopeLimitDegrees and treat steeper ones
// as walls, then stick to the ground below (down to stepHeight) or fall
// with gravity. Long moves are swept in short pieces, so fast moves do not
// pass through thin walls.
#include <memory>
#include <string>

#include "platform/math/Vector.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

// Copied by the world when the body is created. Sizes out of range are
// raised to their minimum with one warning.
struct CharacterBodyDesc {
  // Centre of the capsule.
  Vector3 position;
  float radius = 0.3f;
  // Total height, both hemispheres included; at least 2 * radius.
  float height = 1.8f;
  // Highest obstacle walked onto without jumping.
  float stepHeight = 0.3f;
  // Steepest walkable slope, degrees from horizontal (0..85).
  float slopeLimitDegrees = 45.0f;
  // Downward acceleration, m/s^2 (0 = no gravity).
  float gravity = 9.81f;
  // Gap kept between the capsule and the surfaces it touches.
  float skinWidth = 0.01f;
  // Its own layer, for other people's ray casts.
  int layer = 0;
  // Layers of the colliders it collides with.
  LayerMask collisionMask = ALL_LAYERS;
  uint64_t userData = 0;
  std::string tag;
};

class CharacterBody {
 public:
  struct Impl;
  explicit CharacterBody(std::unique_ptr<Impl> impl);
  ~CharacterBody();
  CharacterBody(const CharacterBody&) = delete;
  CharacterBody& operator=(const CharacterBody&) = delete;

  // The body's id in its world (trigger events name it with this).
  BodyId Id() const;

  // Walks for dt seconds at horizontalVelocity (m/s, world space; the y
  // component is ignored); gravity is added here. dt <= 0 does nothing;
  // dt is capped at 0.5 s; non-finite input is refused with a warning.
  void Move(Vector3 horizontalVelocity, float dt);

  // Puts the centre at position at once: velocity becomes zero and no
  // trigger between the old and the new place sees the body (the next
  // PhysicsWorld::Step compares only the old and new overlaps).
  void Warp(Vector3 position);

  Vector3 Position() const;
  // Velocity of the last sub-step (m/s), gravity included.
  Vector3 Velocity() const;
  // Standing on a walkable surface after the last Move or Warp.
  bool IsGrounded() const;

  // Switches the body's presence for triggers and ray casts (same as
  // PhysicsWorld::SetEnabled on Id()); its own movement still collides.
  void SetCollisionEnabled(bool enabled);
  bool IsCollisionEnabled() const;

  // The definition in use, after clamping.
  const CharacterBodyDesc& Desc() const;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace tv
