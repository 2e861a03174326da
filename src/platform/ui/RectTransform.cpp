/*
 * Keeps a UI element's local x/y in step with its anchors, pivot and anchored position, in both
 * directions. Setters store a value and push the resulting position down to the transform, and to
 * the child rects when the parent rect they see may have changed. OnTransformChanged goes the
 * other way, deriving the anchored position from a local position set directly. Two flags keep
 * these paths apart: _applied marks that a layout has happened, _applying that the write is the
 * layout's own.
 */
#include "platform/ui/RectTransform.h"

#include <memory>

#include "platform/engine/World.h"

namespace tv {

RectTransform& RectTransform::Create(const std::string& name, Transform* parent) {
  GameObject& go = World::Current().CreateObject(name, parent);
  auto rt = std::make_unique<RectTransform>();
  // Taken before the move, which leaves rt null.
  RectTransform& ref = *rt;
  go.ReplaceTransform(std::move(rt));
  ref.ApplyLayout();
  return ref;
}

const RectTransform* RectTransform::ParentRect() const { return dynamic_cast<const RectTransform*>(parent()); }

Vector2 RectTransform::size() const {
  const RectTransform* p = ParentRect();
  if (!p) return _sizeDelta;
  // Recurses up to the topmost rect. A parent 400 wide with anchors 0.25..0.75 and a sizeDelta of
  // 20 gives 400 * 0.5 + 20 = 220.
  return Vector2::Scale(p->size(), _anchorMax - _anchorMin) + _sizeDelta;
}

UIRect RectTransform::rect() const {
  Vector2 s = size();
  return UIRect{-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorPoint() const {
  const RectTransform* p = ParentRect();
  if (!p) return Vector2{};
  Vector2 ps = p->size();
  Vector2 pp = p->pivot();
  Vector2 a = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
  // Subtracting the parent's pivot offset measures from its local origin: in a parent 400 wide
  // with pivot 0.5, an anchor fraction of 0.25 lands at 100 - 200 = -100.
  return Vector2::Scale(ps, a) - Vector2::Scale(pp, ps);
}

Matrix4 RectTransform::LaidOutLocalToWorld() const { return LaidOutLocalToWorldAt(_anchoredPosition); }

Matrix4 RectTransform::LaidOutLocalToWorldAt(Vector2 anchoredPosition) const {
  const Vector2 xy = AnchorPoint() + anchoredPosition;
  const Matrix4 local = Matrix4::TRS({xy.x, xy.y, localPosition().z}, localRotation(), localScale());
  // The parent's own laid-out matrix is used because its stored local position may still be
  // waiting for a layout.
  if (const RectTransform* p = ParentRect()) return p->LaidOutLocalToWorld() * local;
  if (const Transform* p = parent()) return p->localToWorldMatrix() * local;
  return local;
}

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::offsetMax() const {
  return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::ApplyOwnPosition() {
  _applying = true;
  Vector2 p = AnchorPoint() + _anchoredPosition;
  _appliedXY = p;
  Vector3 lp = localPosition();
  _applied = true;
  if (lp.x != p.x || lp.y != p.y) SetLocalPosition(Vector3{p.x, p.y, lp.z});
  _applying = false;
}

void RectTransform::ApplyChildren() {
  // Descent stops at a child that is not a RectTransform, so rects below a plain Transform are not
  // reached from here.
  for (Transform* c : children())
    if (auto* rc = dynamic_cast<RectTransform*>(c)) {
      rc->ApplyOwnPosition();
      rc->ApplyChildren();
    }
}

void RectTransform::ApplyLayout() {
  ApplyOwnPosition();
  ApplyChildren();
}

void RectTransform::RectChanged() {
  ++_rectVersion;
  ApplyLayout();
}

void RectTransform::OnTransformChanged() {
  // Before the first layout a position change must not overwrite the anchored position loaded from
  // scene data.
  if (!_applied || _applying) return;
  Vector3 lp = localPosition();
  // An unchanged x/y means something else changed, such as rotation, scale or z, and the anchored
  // position stands.
  if (lp.x == _appliedXY.x && lp.y == _appliedXY.y) return;
  _appliedXY = Vector2{lp.x, lp.y};
  _anchoredPosition = _appliedXY - AnchorPoint();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  _anchorMin = v;
  RectChanged();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  _anchorMax = v;
  RectChanged();
}

void RectTransform::SetPivot(Vector2 v) {
  _pivot = v;
  RectChanged();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  _sizeDelta = v;
  RectChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  _anchoredPosition = v;
  // Moving a rect alters neither its size nor its pivot, so its children keep their local
  // positions once a layout has been applied.
  if (_applied)
    ApplyOwnPosition();
  else
    ApplyLayout();
}

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  _sizeDelta = _sizeDelta - d;
  // Shifting by d * (1 - pivot) holds the opposite edge still. With size 100, pivot 0.5 and
  // position 0, moving offsetMin from -50 to -30 gives size 80 and position 10, so offsetMax stays
  // at 50.
  _anchoredPosition = _anchoredPosition + Vector2::Scale(d, Vector2::One() - _pivot);
  RectChanged();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  _sizeDelta = _sizeDelta + d;
  _anchoredPosition = _anchoredPosition + Vector2::Scale(d, _pivot);
  RectChanged();
}

}  // namespace tv
