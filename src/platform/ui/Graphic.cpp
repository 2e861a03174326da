/*
 * Builds and caches a graphic's quads, and rebuilds them only when something they depend on has
 * changed. UpdateGeometry compares the current inputs with those of the last build, has the
 * subclass fill the quads, passes them through the mesh modifiers and then records the inputs.
 * Modifiers work on triangles, so the quads are converted to a scratch list and back around that
 * step.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/BaseMeshEffect.h"

namespace tv {

UIRect Graphic::rect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : UIRect{};
}

Graphic::ModifierId Graphic::AddMeshModifier(MeshModifier modifier) {
  // Ids start at 1, so 0 matches no entry and removing it does nothing.
  if (!modifier) return 0;
  ModifierId id = _nextModifier++;
  _modifiers.push_back(CodeModifier{id, std::move(modifier)});
  _dirty = true;
  return id;
}

void Graphic::RemoveMeshModifier(ModifierId id) {
  for (size_t i = 0; i < _modifiers.size(); ++i)
    if (_modifiers[i].id == id) {
      _modifiers.erase(_modifiers.begin() + std::ptrdiff_t(i));
      _dirty = true;
      return;
    }
}

bool Graphic::UpdateGeometry(UIResources& resources) {
  RectTransform* rt = rectTransform();
  const Vector2 size = rt ? rt->size() : Vector2{};
  const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  const bool need = _dirty || size.x != _builtSize.x || size.y != _builtSize.y || pivot.x != _builtPivot.x ||
                    pivot.y != _builtPivot.y || color.r != _builtR || color.g != _builtG || color.b != _builtB ||
                    InputsChanged();
  if (!need) return false;
  _quads.clear();
  BuildQuads(resources, _quads);
  // Clearing the low two bits drops a trailing partial quad: 10 vertices become 8.
  _quads.resize(_quads.size() & ~size_t(3));
  RunModifiers();
  _builtSize = size;
  _builtPivot = pivot;
  _builtR = color.r;
  _builtG = color.g;
  _builtB = color.b;
  _dirty = false;
  OnBuilt();
  ++_builds;
  return true;
}

void Graphic::RunModifiers() {
  bool any = !_modifiers.empty();
  for (const auto& c : gameObject().components())
    if (auto* e = dynamic_cast<BaseMeshEffect*>(c.get()); e && e->isActiveAndEnabled()) any = true;
  // With nothing to run, the quads skip the round trip through triangles.
  if (!any) return;
  QuadsToTriangles(_quads, _triangles);
  // This walks the live list, so a modifier must not add or remove code modifiers while it runs.
  for (auto& m : _modifiers) m.fn(_triangles);
  for (const auto& c : gameObject().components())
    if (auto* e = dynamic_cast<BaseMeshEffect*>(c.get()); e && e->isActiveAndEnabled()) e->ModifyMesh(_triangles);
  TrianglesToQuads(_triangles, _quads);
}

void QuadsToTriangles(const std::vector<UIVertex>& quads, std::vector<UIVertex>& triangles) {
  triangles.clear();
  // Written as i + 3 < size because size - 3 would wrap around on an empty list.
  for (size_t i = 0; i + 3 < quads.size(); i += 4) {
    const UIVertex* q = &quads[i];
    triangles.push_back(q[0]);
    triangles.push_back(q[1]);
    triangles.push_back(q[2]);
    triangles.push_back(q[2]);
    triangles.push_back(q[3]);
    triangles.push_back(q[0]);
  }
}

namespace {
// Exact comparison: two copies of a corner that a modifier moved apart no longer match, and their
// triangles become separate quads.
bool SameVertex(const UIVertex& a, const UIVertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
         a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.color == b.color;
}
}  // namespace

void TrianglesToQuads(const std::vector<UIVertex>& triangles, std::vector<UIVertex>& quads) {
  quads.clear();
  const size_t n = triangles.size() - triangles.size() % 3;
  size_t i = 0;
  while (i < n) {
    const UIVertex* t = &triangles[i];
    // The bound is tested first because t[3] to t[5] exist only when a second triangle follows.
    if (i + 6 <= n && SameVertex(t[3], t[2]) && SameVertex(t[5], t[0])) {
      quads.push_back(t[0]);
      quads.push_back(t[1]);
      quads.push_back(t[2]);
      quads.push_back(t[4]);
      i += 6;
    } else {
      quads.push_back(t[0]);
      quads.push_back(t[1]);
      quads.push_back(t[2]);
      // Repeating the third corner gives the quad's second triangle zero area.
      quads.push_back(t[2]);
      i += 3;
    }
  }
}

}  // namespace tv
