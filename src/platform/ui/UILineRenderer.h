#pragma once
// UILineRenderer: a polyline inside a canvas. Points are in the element's
// local space (relative to its pivot, canvas units); lineWidth is in the same
// units. Each segment is a flat quad in the canvas plane (z = 0), lineWidth
// wide, centred on the segment; segments meet without joins. It draws in
// sibling order like every other graphic. It does not take the pointer unless
// raycastTarget is set, and then only within lineWidth/2 of the line.
#include <vector>

#include "platform/ui/Graphic.h"

namespace tv {

class UILineRenderer : public Graphic {
  TV_COMPONENT(UILineRenderer)
 public:
  UILineRenderer() { raycastTarget = false; }

  std::vector<Vector2> points;
  float lineWidth = 2.0f;
  bool loop = false;

  void SetPoints(std::vector<Vector2> p) { points = std::move(p); }
  TextureId ResolveTexture(UIResources&) override { return 0; }
  bool HitTest(Vector2 localPoint) const override;

  static void Reflect(Reflector<UILineRenderer>& r) {
    r.Inherit<Graphic>()
        .Field("points", &UILineRenderer::points)
        .Field("lineWidth", &UILineRenderer::lineWidth)
        .Field("loop", &UILineRenderer::loop);
  }

 protected:
  void BuildQuads(UIResources& resources, std::vector<UIVertex>& out) override;
  bool InputsChanged() const override;
  void OnBuilt() override;

 private:
  std::vector<Vector2> _builtPoints;
  float _builtWidth = -1;
  bool _builtLoop = false;
};

}  // namespace tv
