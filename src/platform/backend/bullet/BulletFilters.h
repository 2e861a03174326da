#pragma once
// Collision filter groups shared by the Bullet backend's sources, and what a
// collision object's user index fields hold. No Bullet types here.
//
// Solid colliders never pair with each other (nothing is simulated), triggers
// never pair with triggers, and every query leaves triggers out unless it
// asks for them.
namespace tv::bullet {

inline constexpr int GROUP_SOLID = 1 << 0;
inline constexpr int GROUP_TRIGGER = 1 << 1;
inline constexpr int GROUP_CHARACTER = 1 << 2;

inline constexpr int MASK_SOLID = GROUP_TRIGGER | GROUP_CHARACTER;
inline constexpr int MASK_TRIGGER = GROUP_SOLID | GROUP_CHARACTER;
inline constexpr int MASK_CHARACTER = GROUP_SOLID | GROUP_TRIGGER;
// What rays and character sweeps may hit.
inline constexpr int MASK_BLOCKING = GROUP_SOLID | GROUP_CHARACTER;

// btCollisionObject::getUserIndex() is the body's layer (0..31);
// getUserPointer() is the backend's record of the body.

}  // namespace tv::bullet
