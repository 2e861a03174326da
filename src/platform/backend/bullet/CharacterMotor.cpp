#include "platform/backend/bullet/CharacterMotor.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/bullet/BulletFilters.h"
#include "platform/base/Log.h"

namespace tv::bullet {

namespace {

// Hits along which the capsule moves at less than this rate of approach
// (cosine of the angle between the motion and the surface) are surfaces it is
// touching or leaving, not obstacles.
constexpr float APPROACH_EPSILON = 1e-3f;
// Planes met by one slide before it gives up for the sub-step.
constexpr int MAX_SLIDE_PLANES = 5;
// One sweep covers at most this many capsule radii; conservative advancement
// stays reliable over such pieces.
constexpr float MAX_SWEEP_RADII = 1.0f;
constexpr int MAX_SWEEP_PIECES = 256;
constexpr int DEPENETRATION_PASSES = 4;
// Penetration shallower than this is left alone (the narrow phase's noise).
constexpr float PENETRATION_SLOP = 5e-4f;
// Surface probe under an edge contact: how far into the surface and how high
// above the contact the probe ray starts, and how far the surface found may lie
// from the contact's height.
constexpr float PROBE_INSET = 0.01f;
constexpr float PROBE_LIFT = 0.05f;
constexpr float PROBE_HEIGHT_TOLERANCE = 0.03f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool AllFinite(Vector3 v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }

// Only solids and character bodies block; the group test also keeps
// triggers out.
bool Blocks(const btBroadphaseProxy* proxy, const btCollisionObject* self, LayerMask mask) {
  if ((proxy->m_collisionFilterGroup & MASK_BLOCKING) == 0) return false;
  const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (other == self || !other->hasContactResponse()) return false;
  int layer = other->getUserIndex();
  if (layer < 0 || layer > MAX_LAYER) layer = 0;
  return (mask & (1u << layer)) != 0;
}

// Closest hit of a capsule sweep that the capsule is moving into, skipping the
// capsule itself, triggers and layers it does not collide with.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const btCollisionObject* self, LayerMask mask, const btVector3& direction)
      : self(self), mask(mask), direction(direction) {
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(proxy, self, mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    if (n.dot(direction) > -APPROACH_EPSILON) return m_closestHitFraction;
    if (result.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = result.m_hitFraction;
      normal = n;
      point = result.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }

  const btCollisionObject* self;
  LayerMask mask;
  btVector3 direction;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

// Deepest penetration of the capsule into anything that blocks it; `push` is
// the unit direction that moves the capsule out.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const btCollisionObject* self, LayerMask mask) : self(self), mask(mask) {
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(proxy, self, mask);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float distance = cp.getDistance();
    if (distance < deepest) {
      // The normal points from the second object towards the first.
      btVector3 n = cp.m_normalWorldOnB;
      if (a->getCollisionObject() != self) n = -n;
      if (n.length2() > 1e-12f) {
        deepest = distance;
        push = n.normalized();
      }
    }
    return 0;
  }

  const btCollisionObject* self;
  LayerMask mask;
  float deepest = 0.0f;
  btVector3 push{0, 0, 0};
};

struct ProbeCallback : btCollisionWorld::ClosestRayResultCallback {
  ProbeCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self, LayerMask mask)
      : ClosestRayResultCallback(from, to), self(self), mask(mask) {
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(proxy, self, mask);
  }
  const btCollisionObject* self;
  LayerMask mask;
};

Vector3 Horizontal(Vector3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

CharacterMotor::CharacterMotor(btCollisionWorld& world, btCollisionObject& body, const CharacterBodyDesc& desc)
    : _world(world),
      _body(body),
      _shape(static_cast<const btConvexShape*>(body.getCollisionShape())),
      _desc(desc),
      _minWalkableNormalY(std::cos(desc.slopeLimitDegrees * DEG2RAD) - 1e-4f),
      _position(desc.position) {
  SyncObject();
  _grounded = FindGround(_position, 2.0f * _desc.skinWidth + PROBE_INSET).hit;
}

void CharacterMotor::Move(Vector3 horizontalVelocity, float dt) {
  if (!AllFinite(horizontalVelocity) || !IsFinite(dt)) {
    LogWarning("physics: character move refused: non-finite velocity or time step");
    return;
  }
  if (dt <= 0.0f) return;
  dt = std::min(dt, MAX_MOVE_TIME);
  // Equal sub-steps, so 1/20 s moves exactly like three moves of 1/60 s.
  int steps = std::max(1, static_cast<int>(std::ceil(dt / MAX_SUBSTEP - 1e-3f)));
  float h = dt / static_cast<float>(steps);
  Vector3 v = Horizontal(horizontalVelocity);
  for (int i = 0; i < steps; ++i) SubStep(v, h);
  SyncObject();
}

void CharacterMotor::Warp(Vector3 position) {
  if (!AllFinite(position)) {
    LogWarning("physics: character warp refused: non-finite position");
    return;
  }
  _position = position;
  _velocity = Vector3::Zero();
  SyncObject();
  _grounded = FindGround(_position, 2.0f * _desc.skinWidth + PROBE_INSET).hit;
}

void CharacterMotor::SubStep(Vector3 horizontalVelocity, float h) {
  Depenetrate();
  const Vector3 start = _position;
  const Vector3 horizontal = horizontalVelocity * h;
  const float skin = _desc.skinWidth;

  if (_grounded) {
    _velocity.y = 0.0f;
    Vector3 end = SlideMove(start, horizontal, true).position;
    const float wanted = horizontal.Magnitude();
    if (wanted > 1e-6f && _desc.stepHeight > 0.0f) {
      const Vector3 along = horizontal / wanted;
      const float plainProgress = Vector3::Dot(end - start, along);
      if (plainProgress < wanted - 1e-4f) {
        // Blocked: try the same move lifted by the step height, then come down.
        Vector3 raised = SweepStop(start, Vector3::Up() * _desc.stepHeight);
        float lift = raised.y - start.y;
        if (lift > 1e-4f) {
          Vector3 across = SlideMove(raised, horizontal, true).position;
          float stepProgress = Vector3::Dot(across - start, along);
          if (stepProgress > plainProgress + 1e-4f) {
            SweepHit landing = FindGround(across, lift + 2.0f * skin);
            // The round bottom reaches corners above the lifted feet; only
            // a support no higher than the step height counts.
            const float feet = start.y - 0.5f * _desc.height;
            if (landing.hit && landing.point.y - feet <= _desc.stepHeight + skin) {
              float drop = std::max(0.0f, landing.distance - skin);
              end = across + Vector3::Down() * drop;
            }
          }
        }
      }
    }
    _position = end;
    // Stay on the ground when walking down steps and slopes.
    SweepHit ground = FindGround(_position, _desc.stepHeight + 2.0f * skin);
    if (ground.hit) {
      _position.y -= std::max(0.0f, ground.distance - skin);
    } else {
      _grounded = false;
    }
  } else {
    _velocity.y -= _desc.gravity * h;
    Vector3 delta = horizontal + Vector3::Up() * (_velocity.y * h);
    SlideResult slide = SlideMove(start, delta, false);
    _position = slide.position;
    if (slide.hitCeiling && _velocity.y > 0.0f) _velocity.y = 0.0f;
    if (_velocity.y <= 0.0f) {
      SweepHit ground = FindGround(_position, 2.0f * skin + PROBE_INSET);
      if (ground.hit) {
        _position.y -= std::max(0.0f, ground.distance - skin);
        _grounded = true;
        _velocity.y = 0.0f;
      }
    }
  }
  const Vector3 moved = Horizontal(_position - start) / h;
  _velocity.x = moved.x;
  _velocity.z = moved.z;
}

void CharacterMotor::Depenetrate() {
  for (int pass = 0; pass < DEPENETRATION_PASSES; ++pass) {
    _body.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(_position)));
    PenetrationCallback callback(&_body, _desc.collisionMask);
    _world.contactTest(&_body, callback);
    if (callback.deepest > -PENETRATION_SLOP) break;
    _position += FromBt(callback.push) * (-callback.deepest + 0.5f * _desc.skinWidth);
  }
}

CharacterMotor::SweepHit CharacterMotor::Sweep(Vector3 from, Vector3 delta) const {
  SweepHit out;
  float length = delta.Magnitude();
  if (length < 1e-7f) return out;
  btVector3 direction = ToBt(delta / length);
  SweepCallback callback(&_body, _desc.collisionMask, direction);
  btTransform a(btQuaternion::getIdentity(), ToBt(from));
  btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
  _world.convexSweepTest(_shape, a, b, callback);
  if (callback.m_closestHitFraction < 1.0f) {
    out.hit = true;
    out.distance = callback.m_closestHitFraction * length;
    out.normal = FromBt(callback.normal);
    out.point = FromBt(callback.point);
  }
  return out;
}

Vector3 CharacterMotor::SweepStop(Vector3 from, Vector3 delta) const {
  SweepHit hit = Sweep(from, delta);
  if (!hit.hit) return from + delta;
  Vector3 direction = delta.Normalized();
  float approach = std::max(-Vector3::Dot(direction, hit.normal), 0.2f);
  float travel = std::max(0.0f, hit.distance - _desc.skinWidth / approach);
  return from + direction * travel;
}

CharacterMotor::SlideResult CharacterMotor::SlideMove(Vector3 from, Vector3 delta, bool walking) const {
  SlideResult out;
  out.position = from;
  const Vector3 original = delta;
  Vector3 remaining = delta;
  Vector3 planes[MAX_SLIDE_PLANES];
  int planeCount = 0;
  const float maxPiece = std::max(_desc.radius * MAX_SWEEP_RADII, delta.Magnitude() / MAX_SWEEP_PIECES);

  for (int guard = 0; guard < MAX_SWEEP_PIECES + MAX_SLIDE_PLANES; ++guard) {
    float length = remaining.Magnitude();
    if (length < 1e-6f) break;
    Vector3 direction = remaining / length;
    float piece = std::min(length, maxPiece);
    SweepHit hit = Sweep(out.position, direction * piece);
    if (!hit.hit) {
      out.position += direction * piece;
      remaining -= direction * piece;
      continue;
    }
    float approach = std::max(-Vector3::Dot(direction, hit.normal), 0.2f);
    out.position += direction * std::max(0.0f, hit.distance - _desc.skinWidth / approach);
    remaining -= direction * hit.distance;
    if (planeCount == MAX_SLIDE_PLANES) {
      remaining = Vector3::Zero();
      break;
    }

    // What the surface does to the rest of the motion.
    const Vector3 n = hit.normal;
    const bool walkable = IsWalkableNormal(n);
    Vector3 plane = n;
    Vector3 clipped;
    if (n.y < -0.1f) out.hitCeiling = true;
    if (walking && walkable) {
      // Up or down the slope, keeping the horizontal progress.
      clipped = remaining + Vector3::Up() * (-Vector3::Dot(remaining, n) / n.y);
    } else if (walking) {
      // Too steep to walk on: a wall, so pushing into it never lifts the
      // capsule.
      Vector3 wall = Horizontal(n).Normalized();
      if (wall.SqrMagnitude() < 0.5f) wall = n;
      plane = wall;
      clipped = remaining - wall * Vector3::Dot(remaining, wall);
    } else if (n.y > 0.0f && !walkable) {
      // Falling against a steep slope: horizontal motion is stopped as by a
      // wall, vertical motion slides along the slope.
      Vector3 wall = Horizontal(n).Normalized();
      if (wall.SqrMagnitude() < 0.5f) wall = n;
      Vector3 h = Horizontal(remaining);
      Vector3 v = Vector3::Up() * remaining.y;
      clipped = (h - wall * Vector3::Dot(h, wall)) + (v - n * Vector3::Dot(v, n));
    } else {
      clipped = remaining - n * Vector3::Dot(remaining, n);
    }

    // Inside corners: never push back into a plane already met; along the
    // crease of two planes, and stop at a third.
    for (int i = 0; i < planeCount; ++i) {
      if (Vector3::Dot(clipped, planes[i]) >= -1e-5f) continue;
      Vector3 crease = Vector3::Cross(planes[i], plane).Normalized();
      clipped = crease * Vector3::Dot(remaining, crease);
      for (int j = 0; j < planeCount; ++j) {
        if (j != i && Vector3::Dot(clipped, planes[j]) < -1e-5f) clipped = Vector3::Zero();
      }
      break;
    }
    planes[planeCount++] = plane;
    // Never turn back against the intended motion (that is what jitters).
    if (Vector3::Dot(clipped, original) <= 0.0f) clipped = Vector3::Zero();
    remaining = clipped;
  }
  return out;
}

bool CharacterMotor::IsWalkableNormal(Vector3 normal) const { return normal.y >= _minWalkableNormalY; }

bool CharacterMotor::IsWalkable(const SweepHit& hit) const {
  if (IsWalkableNormal(hit.normal)) return true;
  // The round bottom touching an edge reports the edge's normal; what counts
  // is the surface beside the edge, found by a short ray just inside it.
  Vector3 inward = Horizontal(hit.normal).Normalized();
  if (inward.SqrMagnitude() < 0.5f || hit.normal.y <= 0.0f) return false;
  Vector3 from = hit.point - inward * PROBE_INSET + Vector3::Up() * PROBE_LIFT;
  Vector3 to = from + Vector3::Down() * (2.0f * PROBE_LIFT);
  ProbeCallback probe(ToBt(from), ToBt(to), &_body, _desc.collisionMask);
  _world.rayTest(probe.m_rayFromWorld, probe.m_rayToWorld, probe);
  if (!probe.hasHit()) return false;
  Vector3 n = FromBt(probe.m_hitNormalWorld).Normalized();
  float y = static_cast<float>(probe.m_hitPointWorld.y());
  return IsWalkableNormal(n) && std::fabs(y - hit.point.y) <= PROBE_HEIGHT_TOLERANCE;
}

CharacterMotor::SweepHit CharacterMotor::FindGround(Vector3 from, float distance) const {
  SweepHit hit = Sweep(from, Vector3::Down() * distance);
  if (hit.hit && !IsWalkable(hit)) hit.hit = false;
  return hit;
}

void CharacterMotor::SyncObject() {
  _body.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(_position)));
  if (_body.getBroadphaseHandle() != nullptr) _world.updateSingleAabb(&_body);
}

}  // namespace tv::bullet
