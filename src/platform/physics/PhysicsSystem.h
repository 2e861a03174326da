#pragma once
// PhysicsSystem: binds the collider world (PhysicsWorld) to the objects of
// one World. Collider components and the first-person controller own bodies
// in it; once per frame, in the Physics phase, the system
//   1. pushes the pose of every collider whose transform moved (Version())
//      and rebuilds bodies whose shape fields changed,
//   2. moves every character controller (input, gravity, look),
//   3. steps the collider world and delivers the trigger callbacks.
//
// Trigger callbacks: OnTriggerEnter(other) / OnTriggerExit(other) go to every
// component of the trigger's object whose enabled flag is set (also one
// whose destruction is pending: it still exists until the end of the
// frame), in component order, once per entry and once per exit of each
// (trigger collider, other body) pair:
// - enters and exits from movement come after the step of the frame in
//   which the overlap began or ended (exits first, then enters);
// - enabling a collider (or activating its object) while it overlaps gives
//   an enter at the next step;
// - disabling a collider, deactivating or destroying either object ends the
//   pairs it was in at once: the exits are delivered before SetEnabled,
//   SetActive or the end-of-frame destruction returns, while both objects
//   still exist (so `other` is always a live reference during the call);
// - a warp (FirstPersonController::Warp, or moving the controller's
//   transform from code) crosses no trigger on the way;
// - a change of a collider's shape fields that keeps the overlap reports
//   nothing.
// Callbacks may enable, disable, activate or destroy anything; a pair ended
// by an earlier callback of the same batch is not reported again.
//
// Ownership and lifetime: Install returns the owner. Destroy it before the
// World (the application's teardown does; in tests declare it after the
// World). Components find the system of World::Current() each time they
// need it, so a component outliving its system simply has no body.
// Main thread only; not re-entrant from inside PhysicsWorld::Step.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

class Collider;
class FirstPersonController;

class PhysicsSystem {
 public:
  // Creates the system for `world` and registers its frame step in the
  // Physics phase. Colliders and controllers already live in the world get
  // their bodies now. A second Install for the same world logs an error and
  // returns nullptr.
  static std::unique_ptr<PhysicsSystem> Install(World& world);
  ~PhysicsSystem();
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system installed in `world`, or nullptr.
  static PhysicsSystem* Of(const World& world);
  // The system of World::Current(), or nullptr (also when no World runs).
  static PhysicsSystem* Current();

  World& world() const { return _world; }
  PhysicsWorld& physicsWorld() { return *_physics; }
  const PhysicsWorld& physicsWorld() const { return *_physics; }
  // Distinguishes systems over a run, so a body id kept by a component is
  // never taken for a body of a later system.
  uint64_t serial() const { return _serial; }

  // The frame step (registered in the Physics phase; tests and benchmarks
  // may call it directly). dt in seconds.
  void Step(float dt);
  // Step 1 of the frame alone: brings moved or changed colliders up to
  // date. Ray casts call it first, so they see this frame's poses.
  void SyncColliders();

  // The body of the player's capsule (the first live controller's), which
  // ray casts skip; NO_BODY when there is none.
  BodyId PlayerBody() const;
  // The component that owns a body, or nullptr.
  Component* OwnerOf(BodyId body) const;
  // Number of (trigger, other) pairs currently reported as inside.
  size_t OverlapCount() const { return _delivered.size(); }

  // --- for body-owning components ------------------------------------------
  // `body` was just created in physicsWorld() by `owner` (user data = the
  // owner's handle). Colliders are also synchronised every frame, also
  // while their shape gives no body (NO_BODY), until ForgetCollider.
  void TrackBody(Component& owner, BodyId body, Collider* collider);
  void ForgetCollider(Collider& collider);
  // Removes the body from the world now; the pairs it was in end with
  // their exits delivered before this returns.
  void RemoveBody(BodyId body);
  // A rebuilt body (new shape) takes the place of `oldBody`: the pairs of
  // the owner stay reported until the next step says otherwise.
  void ReplaceBody(BodyId oldBody, BodyId newBody);
  void AddController(FirstPersonController& controller);
  void RemoveController(FirstPersonController& controller);

 private:
  explicit PhysicsSystem(World& world);

  struct PairKey {
    HandleId trigger = 0;  // owner components
    HandleId other = 0;
    bool operator<(const PairKey& o) const { return trigger != o.trigger ? trigger < o.trigger : other < o.other; }
  };
  struct PairBodies {
    BodyId trigger = NO_BODY;
    BodyId other = NO_BODY;
  };
  struct Pending {
    PairKey key;
    PairBodies bodies;
  };

  void ApplyEvents(const std::vector<TriggerEvent>& events);
  void Reconcile();
  void Deliver(const PairKey& key, bool enter);

  World& _world;
  std::unique_ptr<PhysicsWorld> _physics;
  uint64_t _serial = 0;
  World::SystemId _systemId = 0;

  std::map<BodyId, HandleId> _owners;       // every body we created -> owner component
  std::vector<HandleId> _colliders;         // colliders with a body, for SyncColliders
  std::vector<HandleId> _controllers;       // in order of Awake
  std::vector<HandleId> _colliderSnapshot, _controllerSnapshot;  // scratch of the frame step
  std::set<std::pair<BodyId, BodyId>> _overlaps;  // the collider world's current pairs
  std::map<PairKey, PairBodies> _delivered;       // pairs reported as inside
  bool _pairsDirty = false;
};

}  // namespace tv
