/*
 * Ties components to their bodies in the collider world and turns that world's overlap events into
 * trigger callbacks. Step syncs colliders, moves controllers, steps the world and, when pairs may
 * have changed, compares two records: _overlaps, which holds body ids as the collider world
 * reports them, and _delivered, which holds the owner pairs already announced. Owners are kept as
 * handles and resolved at use, since callbacks may destroy things. A process-wide list finds the
 * system of a given World.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FirstPersonController.h"

namespace tv {
namespace {

// Does not own either side; the destructor of the system takes its entry out again.
struct Installed {
  const World* world;
  PhysicsSystem* system;
};
std::vector<Installed>& Registry() {
  static std::vector<Installed> list;
  return list;
}
// Counting starts at 1, so no system has serial 0.
uint64_t g_nextSerial = 1;

// Also null when the object exists but is not a T.
template <typename T> T* Resolve(HandleId id) { return dynamic_cast<T*>(HandleTable::Get().Resolve(id)); }

}  // namespace

PhysicsSystem::PhysicsSystem(World& world)
    : _world(world), _physics(std::make_unique<PhysicsWorld>()), _serial(g_nextSerial++) {}

std::unique_ptr<PhysicsSystem> PhysicsSystem::Install(World& world) {
  if (Of(world) != nullptr) {
    LogError("physics: a PhysicsSystem is already installed in this world");
    return nullptr;
  }
  std::unique_ptr<PhysicsSystem> system(new PhysicsSystem(world));
  PhysicsSystem* raw = system.get();
  // From here on Of(world) finds this system, so the bodies added below are created with it
  // already registered.
  Registry().push_back({&world, raw});
  system->_systemId = world.AddSystem(FramePhase::Physics, [raw] { raw->Step(Time::deltaTime); });
  // Components that went live before the system existed.
  std::vector<FirstPersonController*> controllers = world.FindAll<FirstPersonController>(true);
  std::vector<Collider*> colliders = world.FindAll<Collider>(false);
  for (FirstPersonController* c : controllers)
    if (c->gameObject().activeInHierarchy()) raw->AddController(*c);
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled()) c->AddBody(*raw);
  return system;
}

PhysicsSystem::~PhysicsSystem() {
  // The step captured a raw pointer to this system, so it has to be removed before the object goes
  // away.
  _world.RemoveSystem(_systemId);
  auto& list = Registry();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Installed& i) { return i.system == this; }),
             list.end());
}

PhysicsSystem* PhysicsSystem::Of(const World& world) {
  for (const Installed& i : Registry())
    if (i.world == &world) return i.system;
  return nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return World::HasCurrent() ? Of(World::Current()) : nullptr; }

Component* PhysicsSystem::OwnerOf(BodyId body) const {
  auto it = _owners.find(body);
  return it == _owners.end() ? nullptr : Resolve<Component>(it->second);
}

// Walks the controllers in the order they were added and passes over those that no longer resolve
// or have no body.
BodyId PhysicsSystem::PlayerBody() const {
  for (HandleId id : _controllers)
    if (auto* c = Resolve<FirstPersonController>(id))
      if (BodyId body = c->bodyId(); body != NO_BODY) return body;
  return NO_BODY;
}

// --- bodies -------------------------------------------------------------------

void PhysicsSystem::TrackBody(Component& owner, BodyId body, Collider* collider) {
  // This comes before the NO_BODY return so that a collider whose shape gives no body is still
  // synced and can gain one later.
  if (collider != nullptr && std::find(_colliders.begin(), _colliders.end(), owner.Handle()) == _colliders.end())
    _colliders.push_back(owner.Handle());
  if (body == NO_BODY) return;
  _owners[body] = owner.Handle();
  _pairsDirty = true;
}

void PhysicsSystem::ForgetCollider(Collider& collider) {
  _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), collider.Handle()), _colliders.end());
}

void PhysicsSystem::RemoveBody(BodyId body) {
  auto owner = _owners.find(body);
  // An id that is unknown or already removed ends here, so a second call for the same body does
  // nothing.
  if (owner == _owners.end()) return;
  // Copied out because the erase below invalidates the iterator.
  HandleId ownerId = owner->second;
  _owners.erase(owner);
  _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), ownerId), _colliders.end());
  _physics->Remove(body);
  _pairsDirty = true;
  // End the pairs now, while both objects still exist; the collider world's
  // own exit for them at the next step finds nothing left to report.
  std::vector<PairKey> ended;
  for (const auto& [key, bodies] : _delivered)
    if (bodies.trigger == body || bodies.other == body) ended.push_back(key);
  // The keys were copied first because callbacks may change _delivered. Each pair is erased before
  // its exit is sent, so a nested RemoveBody cannot report it again.
  for (const PairKey& key : ended) {
    if (_delivered.erase(key) == 0) continue;  // ended by an earlier callback
    Deliver(key, false);
  }
}

void PhysicsSystem::ReplaceBody(BodyId oldBody, BodyId newBody) {
  auto owner = _owners.find(oldBody);
  if (owner == _owners.end()) return;
  HandleId ownerId = owner->second;
  _owners.erase(owner);
  _physics->Remove(oldBody);
  if (newBody != NO_BODY) _owners[newBody] = ownerId;
  // Pairs are keyed by owner, so only the body ids change and a kept overlap causes no exit and
  // enter. The ids must stay current because RemoveBody searches by them. If newBody is NO_BODY,
  // the next Reconcile finds no overlap for it and ends the pair.
  for (auto& [key, bodies] : _delivered) {
    if (bodies.trigger == oldBody) bodies.trigger = newBody;
    if (bodies.other == oldBody) bodies.other = newBody;
  }
  _pairsDirty = true;
}

void PhysicsSystem::AddController(FirstPersonController& controller) {
  if (std::find(_controllers.begin(), _controllers.end(), controller.Handle()) == _controllers.end())
    _controllers.push_back(controller.Handle());
  controller.RefreshBody(*this);
}

void PhysicsSystem::RemoveController(FirstPersonController& controller) {
  _controllers.erase(std::remove(_controllers.begin(), _controllers.end(), controller.Handle()), _controllers.end());
}

// --- the frame step -----------------------------------------------------------

void PhysicsSystem::SyncColliders() {
  // A sync may rebuild or drop bodies: walk a copy (its capacity is kept, so
  // a steady frame allocates nothing).
  _colliderSnapshot.assign(_colliders.begin(), _colliders.end());
  for (HandleId id : _colliderSnapshot)
    if (auto* c = Resolve<Collider>(id)) c->Sync(*this, false);
}

void PhysicsSystem::Step(float dt) {
  SyncColliders();
  // A controller's step may add or remove controllers, so the loop walks a copy and resolves each
  // handle just before use.
  _controllerSnapshot.assign(_controllers.begin(), _controllers.end());
  for (HandleId id : _controllerSnapshot) {
    auto* c = Resolve<FirstPersonController>(id);
    if (c == nullptr) continue;
    c->RefreshBody(*this);
    c->PhysicsStep(*this, dt);
  }
  ApplyEvents(_physics->Step(dt));
  if (_pairsDirty) Reconcile();
}

// Records bare body ids without looking up owners; Reconcile does that later, so an exit for a
// body already removed needs no special case.
void PhysicsSystem::ApplyEvents(const std::vector<TriggerEvent>& events) {
  for (const TriggerEvent& e : events) {
    if (e.kind == TriggerEventKind::Enter)
      _overlaps.insert({e.triggerId, e.otherId});
    else
      _overlaps.erase({e.triggerId, e.otherId});
  }
  if (!events.empty()) _pairsDirty = true;
}

void PhysicsSystem::Reconcile() {
  // Cleared before any callback runs, so a body added or removed by one sets it again and the next
  // step reconciles once more.
  _pairsDirty = false;
  // What should be reported as inside: the collider world's pairs whose two
  // bodies are still the current bodies of their owners.
  std::map<PairKey, PairBodies> wanted;
  std::vector<Pending> enters;
  for (const auto& [trigger, other] : _overlaps) {
    auto t = _owners.find(trigger);
    auto o = _owners.find(other);
    // Leaves out pairs whose body was removed or replaced, even if the collider world has not
    // reported their exit yet.
    if (t == _owners.end() || o == _owners.end()) continue;
    PairKey key{t->second, o->second};
    wanted.emplace(key, PairBodies{trigger, other});
    if (_delivered.find(key) == _delivered.end()) enters.push_back({key, {trigger, other}});
  }
  std::vector<Pending> exits;
  for (const auto& [key, bodies] : _delivered)
    if (wanted.find(key) == wanted.end()) exits.push_back({key, bodies});
  // Orders callbacks by trigger body id, then by the other body's id: (3, 9) comes before (4, 1).
  // Without the sort, exits would follow the handle order of _delivered.
  auto byBodies = [](const Pending& a, const Pending& b) {
    return a.bodies.trigger != b.bodies.trigger ? a.bodies.trigger < b.bodies.trigger
                                                : a.bodies.other < b.bodies.other;
  };
  std::sort(exits.begin(), exits.end(), byBodies);
  std::sort(enters.begin(), enters.end(), byBodies);
  for (const Pending& p : exits) {
    // Zero means an earlier callback in this batch already ended the pair through RemoveBody.
    if (_delivered.erase(p.key) == 0) continue;
    Deliver(p.key, false);
  }
  for (const Pending& p : enters) {
    // An earlier callback may have switched either side off.
    auto t = _owners.find(p.bodies.trigger);
    auto o = _owners.find(p.bodies.other);
    // The count check stops a key that was queued twice, or delivered meanwhile, from entering
    // twice.
    if (t == _owners.end() || o == _owners.end() || _delivered.count(p.key) != 0) continue;
    // Recorded before the callbacks, so a RemoveBody made inside one finds the pair and sends its
    // exit.
    _delivered.emplace(p.key, p.bodies);
    Deliver(p.key, true);
  }
}

void PhysicsSystem::Deliver(const PairKey& key, bool enter) {
  auto* trigger = Resolve<Component>(key.trigger);
  auto* other = Resolve<Component>(key.other);
  if (trigger == nullptr || other == nullptr) return;
  GameObject& target = trigger->gameObject();
  Ref<GameObject> otherRef(&other->gameObject());
  // Callbacks may change the component list, so the handles are copied first.
  std::vector<HandleId> receivers;
  for (const auto& c : target.components()) receivers.push_back(c->Handle());
  for (HandleId id : receivers) {
    auto* c = Resolve<Component>(id);
    GameObject* o = otherRef.Get();
    if (c == nullptr || o == nullptr) return;
    // Read just before the call, so a component switched off by an earlier receiver is skipped.
    if (!c->enabled()) continue;
    if (enter)
      World::DeliverTriggerEnter(*c, *o);
    else
      World::DeliverTriggerExit(*c, *o);
  }
}

}  // namespace tv
