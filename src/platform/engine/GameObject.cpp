/*
 * Builds an object around its transform, attaches components and decides when the object's
 * activity in the hierarchy has to change. An object's own active flag is kept apart from the
 * cached hierarchy result; RefreshActive compares the two and leaves the actual switch to the
 * world.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace tv {

GameObject::GameObject(std::string n) : name(std::move(n)) {
  auto t = std::make_unique<Transform>();
  t->_gameObject = this;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  t->_gameObject = this;
  t->_localPosition = _transform->_localPosition;
  t->_localRotation = _transform->_localRotation;
  t->_localScale = _transform->_localScale;
  t->_parent = _transform->_parent;
  t->_children = std::move(_transform->_children);
  for (Transform* c : t->_children) c->_parent = t.get();
  // The parent's entry is overwritten in place, which keeps the sibling order. All links must be
  // moved before the last line, where the old transform is destroyed.
  if (t->_parent) {
    for (auto& c : t->_parent->_children)
      if (c == _transform) c = t.get();
  }
  _transform = t.get();
  _components[0] = std::move(t);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> c) {
  c->_gameObject = this;
  Component& ref = *c;
  _components.push_back(std::move(c));
  if (_inWorld && _activeInHierarchy && !_destroyed && World::HasCurrent()) {
    World& w = World::Current();
    ref._awoken = true;
    ref.Awake();
    // Awake may have disabled the component, deactivated the object or made the component live
    // already.
    if (ref._enabled && !ref._live && _activeInHierarchy && !ref._destroyed) w.EnableComponent(ref);
  }
  return ref;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  if (!_inWorld || !World::HasCurrent()) return;
  Transform* p = _transform->parent();
  bool parentActive = p ? p->gameObject()._activeInHierarchy : true;
  // With the own flag true but the parent inactive this is false, so the object stays inactive
  // until its parent's cached flag turns true and this runs again.
  bool should = _activeSelf && parentActive && !_destroyed;
  if (should == _activeInHierarchy) return;
  if (should)
    World::Current().Activate(*this);
  else
    World::Current().Deactivate(*this);
}

}  // namespace tv
