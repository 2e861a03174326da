/*
 * Keeps a tree of transforms consistent while poses and links change. World reads climb the parent
 * chain and combine local values; world writes run the opposite way, turning the wanted world
 * value into a local one under the current parent. Pose setters store first and then call
 * MarkChanged, which passes the news down the subtree. An object without a parent is listed in its
 * scene's roots instead of a child list, so relinking and sibling ordering handle both kinds of
 * list.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace tv {

// Callers store the new local values first, so the hook already reads the new pose. The hook runs
// on a parent before its children, and the cost grows with the size of the subtree.
void Transform::MarkChanged() {
  ++_version;
  OnTransformChanged();
  for (Transform* c : _children) c->MarkChanged();
}

void Transform::SetLocalPosition(const Vector3& p) {
  _localPosition = p;
  MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  // Normalised on the way in because rotation() hands a root's stored value out as it is.
  _localRotation = r.Normalized();
  MarkChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  _localScale = s;
  MarkChanged();
}

// The parent's full matrix applies, scale included: under an unrotated root at x = 10 with scale
// 2, local x = 1 gives world x = 12.
Vector3 Transform::position() const {
  return _parent ? _parent->localToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

Quaternion Transform::rotation() const {
  return _parent ? (_parent->rotation() * _localRotation).Normalized() : _localRotation;
}

// Multiplies scales axis by axis up the chain; rotations between the levels play no part.
Vector3 Transform::lossyScale() const {
  if (!_parent) return _localScale;
  return Vector3::Scale(_parent->lossyScale(), _localScale);
}

void Transform::SetPosition(const Vector3& p) {
  _localPosition = _parent ? _parent->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
  MarkChanged();
}

// Removes the parent's world rotation from the left, the reverse of the product in rotation(), so
// reading back gives r.
void Transform::SetRotation(const Quaternion& r) {
  _localRotation = _parent ? (_parent->rotation().Inverse() * r).Normalized() : r.Normalized();
  MarkChanged();
}

// Does the work of both world setters with a single MarkChanged, so the subtree is walked once.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (_parent) {
    _localPosition = _parent->worldToLocalMatrix().MultiplyPoint3x4(p);
    _localRotation = (_parent->rotation().Inverse() * r).Normalized();
  } else {
    _localPosition = p;
    _localRotation = r.Normalized();
  }
  MarkChanged();
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // Compares squared length, so a target closer than about 1e-6 units gives no usable direction
  // and the rotation stays as it was.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& euler) { SetLocalRotation(_localRotation * Quaternion::Euler(euler)); }

Matrix4 Transform::localToWorldMatrix() const {
  Matrix4 local = Matrix4::TRS(_localPosition, _localRotation, _localScale);
  return _parent ? _parent->localToWorldMatrix() * local : local;
}

// With worldPositionStays false the local values are kept, so the object takes up the same offset
// under its new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent || parent == this) return;
  // A cycle would make the upward walks and MarkChanged's recursion endless.
  if (parent && parent->IsChildOf(*this)) {
    LogWarning("SetParent: '", gameObject().name, "' cannot become a child of its own descendant");
    return;
  }
  // The world pose has to be read before _parent changes, since it is derived from the old chain.
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  GameObject& go = gameObject();
  if (_parent) {
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (Scene* scene = go.scene()) {
    auto& roots = scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  _parent = parent;
  // The whole subtree follows its new root's scene; a detached object stays
  // in the scene it is in, which is its old root's.
  if (parent) {
    parent->_children.push_back(this);
    World::SetSubtreeScene(go, parent->gameObject().scene());
  } else if (go._scene) {
    go._scene->roots.push_back(&go);
  }
  if (worldPositionStays) {
    _localPosition = parent ? parent->worldToLocalMatrix().MultiplyPoint3x4(wp) : wp;
    _localRotation = parent ? (parent->rotation().Inverse() * wr).Normalized() : wr;
    Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
    // A zero parent scale cannot be divided out, so that axis takes the world value. Otherwise
    // world 6 under parent 2 becomes local 3.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    _localScale = Vector3{div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  MarkChanged();
  go.RefreshActive();
}

// Takes the first child matching each name and never backtracks: with two children "a", only the
// first is searched for "a/b". Empty parts are skipped, so "a//b" equals "a/b" and an empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->_children)
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

static std::vector<GameObject*>* SiblingRoots(Transform& t) {
  Scene* s = t.gameObject().scene();
  return s ? &s->roots : nullptr;
}

size_t Transform::GetSiblingIndex() const {
  if (_parent) {
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<size_t>(it - _parent->_children.begin());
  }
  if (auto* roots = SiblingRoots(const_cast<Transform&>(*this))) {
    auto it = std::find(roots->begin(), roots->end(), &gameObject());
    return static_cast<size_t>(it - roots->begin());
  }
  return 0;
}

// The index counts positions after the item is taken out, so it is the item's final place: moving
// A to 2 in [A, B, C, D] gives [B, C, A, D]. Larger indexes are clamped to the end.
template <typename V, typename E>
static void MoveTo(V& list, E item, size_t index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), item);
}

void Transform::SetSiblingIndex(size_t index) {
  if (_parent)
    MoveTo(_parent->_children, this, index);
  else if (auto* roots = SiblingRoots(*this))
    MoveTo(*roots, &gameObject(), index);
  // Order does not affect the pose, so only this version rises; the hook and the children are left
  // alone.
  ++_version;
}

// The cast yields the largest size_t, which MoveTo clamps to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &other) return true;
  return false;
}

}  // namespace tv
