#pragma once
// UITree: one frame's flattened view of every root canvas — the graphics in
// draw order with their matrices and combined canvas-group state. Built by
// the UI system for hit testing (Input phase) and drawing (Render phase).
//
// Draw order = hit order reversed: canvases by sortingOrder, then depth-first
// in sibling order, so later siblings (and children) are on top.
// Matrices: `toCanvas` maps an element's local units (pivot-relative) to the
// canvas space: screen pixels (y up) for a screen-space canvas, the canvas
// root's local units for a world-space one, whose `model` maps them to the
// world. Inactive objects, disabled graphics and everything below an
// inactive object are left out.
// Pointers are valid until the next Build() and only while nothing is
// destroyed (destruction is deferred to the end of the frame).
// Building allocates nothing once the lists have grown.
#include <cstdint>
#include <vector>

#include "platform/math/Matrix4.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace tv {

struct UINode {
  Graphic* graphic = nullptr;
  Matrix4 toCanvas = Matrix4::Identity();
  float alpha = 1.0f;  // canvas groups only (not the graphic's own colour)
  bool interactable = true;
  bool blocksRaycasts = true;
};

struct UICanvasSpan {
  Canvas* canvas = nullptr;
  Matrix4 model = Matrix4::Identity();  // world-space canvases
  std::uint32_t begin = 0, end = 0;     // into nodes()
};

class UITree {
 public:
  // Lays out every root canvas for a screen of w x h pixels and collects it.
  void Build(int screenWidth, int screenHeight);
  const std::vector<UICanvasSpan>& canvases() const { return _canvases; }
  const std::vector<UINode>& nodes() const { return _nodes; }
  // Scale of the first screen-space canvas (reference units -> pixels); 1 if none.
  float referenceScale() const { return _referenceScale; }

 private:
  void Walk(Transform& t, const Matrix4& parent, GroupState group, bool isRoot, const Matrix4& rootMatrix);

  std::vector<UICanvasSpan> _canvases;
  std::vector<UINode> _nodes;
  float _referenceScale = 1.0f;
};

}  // namespace tv
