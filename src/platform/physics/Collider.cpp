/*
 * Keeps one physics body in step with a collider component. Enabling builds and tracks the body,
 * and disabling or destroying drops it; in between, Sync compares the fields and transform with
 * the values remembered by BuildBody and either rebuilds the body or pushes the changed value. The
 * remembered system serial ties the body id to the system that made it, so an id from an earlier
 * system is not used.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace tv {

BodyId Collider::bodyId() const {
  PhysicsSystem* system = PhysicsSystem::Current();
  return system != nullptr && system->serial() == _systemSerial ? _body : NO_BODY;
}

void Collider::Refresh() {
  if (PhysicsSystem* system = PhysicsSystem::Current()) Sync(*system, true);
}

void Collider::OnEnable() {
  if (PhysicsSystem* system = PhysicsSystem::Current()) AddBody(*system);
}

void Collider::OnDisable() { DropBody(); }

void Collider::OnDestroy() { DropBody(); }

std::string Collider::Describe() const {
  return log::Concat(TypeName(), " on '", gameObject().name, "'");
}

// Sets `bad` but does not clear it, so one flag can gather the result of several calls. NaN and
// infinity also become MIN_COLLIDER_SIZE.
float Collider::UsableSize(float value, bool& bad) {
  if (std::isfinite(value) && value >= MIN_COLLIDER_SIZE) return value;
  bad = true;
  return MIN_COLLIDER_SIZE;
}

BodyDesc Collider::MakeDesc() const {
  const Transform& t = transform();
  BodyDesc desc;
  desc.position = t.TransformPoint(center);
  desc.rotation = t.rotation();
  desc.scale = t.lossyScale();
  desc.isTrigger = isTrigger;
  desc.layer = gameObject().layer;
  desc.tag = gameObject().tag;
  desc.userData = Handle();
  return desc;
}

BodyId Collider::BuildBody(PhysicsWorld& world) {
  const BodyDesc desc = MakeDesc();
  // Remembered even when CreateBody returns NO_BODY, so an unchanged shape is not rebuilt at every
  // Sync.
  _shape = Shape();
  _center = center;
  _trigger = isTrigger;
  _layer = desc.layer;
  _tag = desc.tag;
  _poseVersion = transform().Version();
  return CreateBody(world, desc);
}

void Collider::AddBody(PhysicsSystem& system) {
  if (_tracked && _systemSerial == system.serial()) return;
  _body = BuildBody(system.physicsWorld());
  _systemSerial = system.serial();
  _tracked = true;
  system.TrackBody(*this, _body, this);
}

void Collider::DropBody() {
  if (!_tracked) return;
  BodyId body = _body;
  // Cleared before the system calls, so a second DropBody, as from OnDestroy after OnDisable,
  // returns at once.
  _body = NO_BODY;
  _tracked = false;
  PhysicsSystem* system = PhysicsSystem::Current();
  if (system == nullptr || system->serial() != _systemSerial) return;
  system->ForgetCollider(*this);
  if (body != NO_BODY) system->RemoveBody(body);
}

void Collider::Sync(PhysicsSystem& system, bool force) {
  // After a change of system the old id means nothing here; forget it and start afresh.
  if (!_tracked || _systemSerial != system.serial()) {
    _tracked = false;
    _body = NO_BODY;
    if (isActiveAndEnabled()) AddBody(system);
    return;
  }
  PhysicsWorld& world = system.physicsWorld();
  if (force || Shape() != _shape || isTrigger != _trigger) {
    BodyId old = _body;
    _body = BuildBody(world);
    if (old == NO_BODY)
      system.TrackBody(*this, _body, this);
    else
      system.ReplaceBody(old, _body);
    return;
  }
  if (_body == NO_BODY) return;
  const GameObject& go = gameObject();
  if (go.layer != _layer) {
    _layer = go.layer;
    world.SetLayer(_body, _layer);
  }
  if (go.tag != _tag) {
    _tag = go.tag;
    world.SetTag(_body, _tag);
  }
  const Transform& t = transform();
  // center is compared on its own because editing it does not touch the transform's version.
  if (t.Version() != _poseVersion || center != _center) {
    _poseVersion = t.Version();
    _center = center;
    world.SetPose(_body, t.TransformPoint(center), t.rotation(), t.lossyScale());
  }
}

}  // namespace tv
