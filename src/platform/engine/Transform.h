/*
 * Declares the tree node that gives a GameObject its pose and its parent and child links. World
 * getters and matrices are recomputed on each call, with a cost that grows with depth, so callers
 * needing several results should keep the matrix. Convenience calls such as Translate and
 * SetEulerAngles go through the main setters and so inherit their change marking. The component
 * searches at the end walk the same links, down or up, and filter by active state.
 */
#pragma once
// Transform: position, rotation and scale of a GameObject, and its place in
// the hierarchy. Local values are stored; world values are derived from the
// parent chain on demand. `Version()` changes whenever this transform or
// any ancestor moves, so colliders and renderers can notice moves cheaply.
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace tv {

class Transform : public Component {
 public:
  Transform() = default;
  std::string_view TypeName() const override { return "Transform"; }

  Vector3 localPosition() const { return _localPosition; }
  Quaternion localRotation() const { return _localRotation; }
  Vector3 localScale() const { return _localScale; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  // Derived from the quaternion, so the angles read back may differ from those set while meaning
  // the same rotation.
  Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

  // The direction getters use rotation alone, so scale does not stretch them.
  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());
  // The delta is along world axes, whatever the rotation of this transform or its parent.
  void Translate(const Vector3& delta) { SetPosition(position() + delta); }
  void Rotate(const Vector3& eulerDegrees);  // in local space

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  // Leaves out position and scale, unlike TransformPoint: at x = 10 with scale 2 and no rotation,
  // point (1, 0, 0) becomes (12, 0, 0) but direction (1, 0, 0) stays the same.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

  // Hierarchy. SetParent keeps the world pose unless worldPositionStays is false.
  Transform* parent() const { return _parent; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return _children.size(); }
  Transform* GetChild(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
  // A reference to the live list: reparenting or reordering a child during a loop over it
  // invalidates the iterators, so copy it first.
  const std::vector<Transform*>& children() const { return _children; }
  // "a/b/c" below this transform (names of direct children at each step);
  // nullptr when any step is missing. Inactive objects are found too.
  Transform* Find(std::string_view path) const;
  // Position in the parent's child list, or among the scene's roots for a root; 0 when there is
  // neither parent nor scene.
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* root();
  bool IsChildOf(const Transform& other) const;

  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

  // Save the value and test for inequality; one change to an ancestor can arrive together with
  // others, and a reorder raises it too.
  uint64_t Version() const { return _version; }

 protected:
  // Called from MarkChanged for this transform and again for each descendant, before the children
  // have been marked.
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class World;
  void MarkChanged();

  Vector3 _localPosition{};
  Quaternion _localRotation{};
  Vector3 _localScale{1, 1, 1};
  // Null for a root. The links here are plain pointers and own nothing.
  Transform* _parent = nullptr;
  // Kept in sibling order, which decides which match Find and the child searches meet first.
  std::vector<Transform*> _children;
  // Starts at 1, so a watcher that begins with 0 sees a change on its first check.
  uint64_t _version = 1;
};

// Depth first, this object before its children. Unless includeInactive is set, an inactive object
// ends the search of its whole branch.
template <typename T> T* Transform::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !gameObject().activeInHierarchy()) return nullptr;
  if (auto* c = gameObject().GetComponent<T>()) return c;
  for (Transform* child : _children)
    if (auto* c = child->GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <typename T> std::vector<T*> Transform::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  // A local struct gives the recursion a function to call, and one shared vector collects the
  // results in parent-before-child order.
  struct Walk {
    static void Run(const Transform& t, bool inactive, std::vector<T*>& out) {
      if (!inactive && !t.gameObject().activeInHierarchy()) return;
      for (T* c : t.gameObject().template GetComponents<T>()) out.push_back(c);
      for (Transform* child : t.children()) Run(*child, inactive, out);
    }
  };
  Walk::Run(*this, includeInactive, out);
  return out;
}

template <typename T> T* Transform::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = this; t; t = t->_parent) {
    // Skips rather than stops, because an inactive object can still have an active ancestor that
    // holds the component.
    if (!includeInactive && !t->gameObject().activeInHierarchy()) continue;
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace tv
