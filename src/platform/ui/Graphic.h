#pragma once
// Graphic: base of everything a canvas draws (UIImage, Text, UILineRenderer).
//
// Geometry is built in the element's local space, positions relative to the
// pivot (the local origin), as quads of 4 vertices (corners in order around
// the quad), and cached: it is rebuilt only when an input changes — the
// graphic's own data (each subclass compares what it was built from), its
// rect size or pivot, the red/green/blue of `color`, or a mesh modifier
// (added, removed, enabled, disabled, or marked dirty). Alpha is applied when
// drawing, so fades never rebuild.
//
// Mesh modifiers receive the geometry as a triangle stream (three vertices per
// triangle, positions relative to the pivot) and may change it in place, grow
// it or shrink it (a trailing partial triangle is dropped). They run in order:
// code modifiers (AddMeshModifier) first, then the enabled BaseMeshEffect
// components of the same object in component order.
//
// Colour on screen = vertex colour x tint x (1, 1, 1, color.a x group alpha),
// where the vertex colour carries color's rgb; the tint is what buttons set
// for their colour states.
//
// raycastTarget decides whether pointers hit this graphic, whatever its alpha.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/math/Color.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class UIResources;

using MeshModifier = std::function<void(std::vector<UIVertex>& triangles)>;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // The element's RectTransform; nullptr when the object has a plain
  // Transform (the graphic then has an empty rect and draws nothing).
  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }
  UIRect rect() const;

  void SetColor(Color c) { color = c; }
  void SetTint(Color tint) { _tint = tint; }
  Color tint() const { return _tint; }

  // Forces a rebuild at the next UI pass.
  void SetVerticesDirty() { _dirty = true; }
  using ModifierId = std::uint64_t;
  ModifierId AddMeshModifier(MeshModifier modifier);
  void RemoveMeshModifier(ModifierId id);

  // Rebuilds when needed; true when it did. Called by the UI pass.
  bool UpdateGeometry(UIResources& resources);
  // The cached quads (valid until the next UpdateGeometry).
  const std::vector<UIVertex>& quads() const { return _quads; }
  // How many times the geometry has been built.
  std::uint64_t buildCount() const { return _builds; }

  virtual ShaderKind shader() const { return ShaderKind::UI; }
  // Texture for drawing; 0 for white.
  virtual TextureId ResolveTexture(UIResources& resources) = 0;
  // `localPoint` relative to the pivot.
  virtual bool HitTest(Vector2 localPoint) const { return rect().Contains(localPoint); }

  static void Reflect(Reflector<Graphic>& r) {
    r.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }

 protected:
  // Fill `out` (cleared) with quads for the current data.
  virtual void BuildQuads(UIResources& resources, std::vector<UIVertex>& out) = 0;
  // True when the subclass' own inputs differ from the last build; the
  // subclass records them in OnBuilt().
  virtual bool InputsChanged() const { return false; }
  virtual void OnBuilt() {}

 private:
  void RunModifiers();

  std::vector<UIVertex> _quads;
  std::vector<UIVertex> _triangles;  // scratch for modifiers
  struct CodeModifier {
    ModifierId id;
    MeshModifier fn;
  };
  std::vector<CodeModifier> _modifiers;
  ModifierId _nextModifier = 1;
  Color _tint{1, 1, 1, 1};
  bool _dirty = true;
  Vector2 _builtSize{-1, -1};
  Vector2 _builtPivot{-1, -1};
  float _builtR = -1, _builtG = -1, _builtB = -1;
  std::uint64_t _builds = 0;
};

// Conversions between the quad and triangle forms (used by the modifier step,
// and by tests). Quad (a, b, c, d) -> triangles (a, b, c), (c, d, a).
// Back: a pair of triangles (a, b, c), (c, d, a) becomes the quad (a, b, c, d);
// any other triangle becomes a degenerate quad (a, b, c, c).
void QuadsToTriangles(const std::vector<UIVertex>& quads, std::vector<UIVertex>& triangles);
void TrianglesToQuads(const std::vector<UIVertex>& triangles, std::vector<UIVertex>& quads);

}  // namespace tv
