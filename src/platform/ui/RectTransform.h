#pragma once
// RectTransform: the Transform of a UI element — a rectangle placed relative
// to its parent's rectangle.
//
// Units are the canvas' local units (reference pixels on a screen-space
// canvas). The anchors are fractions of the parent rect (0..1, min and max per
// axis); the pivot is a fraction of the own rect and is where the local origin
// sits. With P the parent rect (size Ps, pivot Pp):
//   anchor point  = -Pp*Ps + Ps * lerp(anchorMin, anchorMax, pivot)
//   localPosition.xy = anchor point + anchoredPosition      (z is left alone)
//   rect size     = Ps * (anchorMax - anchorMin) + sizeDelta
//   offsetMin = anchoredPosition - sizeDelta*pivot,  offsetMax = anchoredPosition + sizeDelta*(1-pivot)
// A RectTransform whose parent is not one (a canvas root) has a parent rect of
// size zero at its origin: its anchoredPosition is its local x/y.
//
// The anchored position is the stored truth; the local x/y follow it. Every
// setter here updates the local position at once (and those of the child
// rects, whose parent rect may have changed). Setting the local or world
// position directly works too: the anchored position is derived back from the
// new local x/y. Values loaded from scene data take effect at the first
// layout pass (a setter call, the canvas becoming enabled, or the UI system's
// pass at the start of each frame); until then the local position is the
// file's "position".
#include <string>

#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector.h"

namespace tv {

// A rectangle in an element's local space: (x, y) is the lower-left corner
// relative to the pivot.
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Transform {
  TV_COMPONENT(RectTransform)
 public:
  // A new live object with a RectTransform under `parent` (may be null).
  static RectTransform& Create(const std::string& name, Transform* parent);

  Vector2 anchorMin() const { return _anchorMin; }
  Vector2 anchorMax() const { return _anchorMax; }
  Vector2 pivot() const { return _pivot; }
  Vector2 anchoredPosition() const { return _anchoredPosition; }
  Vector2 sizeDelta() const { return _sizeDelta; }
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);  // keeps local z
  void SetSizeDelta(Vector2 v);
  void SetOffsetMin(Vector2 v);  // moves the lower-left edge only
  void SetOffsetMax(Vector2 v);  // moves the upper-right edge only
  // Size in local units (computed from the parents' rects each call).
  Vector2 size() const;
  UIRect rect() const;
  float width() const { return size().x; }
  float height() const { return size().y; }

  // Recomputes the local x/y of this rect and of every child rect.
  void ApplyLayout();
  // The local-to-world matrix the layout pass will give this element (the
  // anchored positions of it and of the rects above it applied), changing
  // nothing: for tools that read a scene without running it.
  Matrix4 LaidOutLocalToWorld() const;
  // The same with this element at `anchoredPosition` instead of its own.
  Matrix4 LaidOutLocalToWorldAt(Vector2 anchoredPosition) const;
  bool layoutApplied() const { return _applied; }
  // Bumped whenever this rect's size or pivot changes (graphics rebuild on it).
  uint64_t rectVersion() const { return _rectVersion; }

  static void Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
  }

 protected:
  void OnTransformChanged() override;

 private:
  const RectTransform* ParentRect() const;
  Vector2 AnchorPoint() const;
  void ApplyOwnPosition();
  void ApplyChildren();
  void RectChanged();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition{};
  Vector2 _sizeDelta{100, 100};
  Vector2 _appliedXY{};
  uint64_t _rectVersion = 1;
  bool _applied = false;
  bool _applying = false;
};

}  // namespace tv
