#pragma once
// Value types of the physics interface: body ids, body definitions, ray hits
// and trigger events. Plain data, copied freely; no backend types.
//
// Units: metres, seconds. Coordinates: left-handed, +y up, +z forward.
#include <cstdint>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace tv {

// Names one body of one PhysicsWorld. 0 means "no body"; ids are handed out
// in increasing order and never reused within a run, so a stale id is
// detected (the world answers "unknown body") and never names a newer body.
using BodyId = uint64_t;
inline constexpr BodyId NO_BODY = 0;

// One bit per layer; layers are 0..31.
using LayerMask = uint32_t;
inline constexpr int MAX_LAYER = 31;
inline constexpr LayerMask ALL_LAYERS = 0xFFFFFFFFu;

// Smallest size (half extent, radius, height, scale factor) a collider may
// have; smaller, zero, negative or non-finite sizes are raised to it with one
// warning naming the body.
inline constexpr float MIN_COLLIDER_SIZE = 0.001f;

// Copied by the world when a body is added.
struct BodyDesc {
  Vector3 position;
  // Normalised on use; a zero or non-finite rotation counts as no rotation.
  Quaternion rotation = Quaternion::Identity();
  // Scales the collider's own size (absolute value per axis). Spheres take
  // the largest axis; capsules the largest of x and z for the radius and y
  // for the height.
  Vector3 scale{1.0f, 1.0f, 1.0f};
  // A trigger never blocks, is never hit by rays or character sweeps, and
  // reports non-trigger bodies entering and leaving it.
  bool isTrigger = false;
  // 0..MAX_LAYER; out of range falls back to 0 with a warning.
  int layer = 0;
  // Opaque to the world; handed back in trigger events.
  uint64_t userData = 0;
  std::string tag;
};

struct RayHit {
  BodyId id = NO_BODY;
  Vector3 point;
  // Unit surface normal at the hit, facing the ray's origin side.
  Vector3 normal;
  // From the ray's origin to point, metres.
  float distance = 0.0f;
};

enum class TriggerEventKind { Enter, Exit };

// One change of overlap between a trigger and a non-trigger body (a collider
// or a character body). The other body's tag and user data are copied at the
// time of the event, so an exit caused by removing that body still names it.
struct TriggerEvent {
  BodyId triggerId = NO_BODY;
  BodyId otherId = NO_BODY;
  TriggerEventKind kind = TriggerEventKind::Enter;
  uint64_t triggerUserData = 0;
  uint64_t otherUserData = 0;
  std::string otherTag;
};

}  // namespace tv
