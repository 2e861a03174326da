/*
 * Flattens the graphics of a UITree into one vertex array and a list of batches, which are ranges
 * of that array sharing the same draw parameters. Prepare refills both from scratch. The four draw
 * methods only read them through Emit, which filters the batches by space, so what they draw is
 * what the last Prepare left. The spans they pass on point into the vertex array and go stale at
 * the next Prepare.
 */
#include "platform/ui/UIRenderer.h"

#include <span>

namespace tv {

namespace {
bool SameParams(const UIDrawParams& a, const UIDrawParams& b) {
  return a.shader == b.shader && a.space == b.space && a.texture == b.texture && a.model == b.model;
}
}  // namespace

void UIRenderer::Prepare(const UITree& tree) {
  _vertices.clear();
  _batches.clear();
  _rebuilds = 0;
  const auto& nodes = tree.nodes();
  for (const UICanvasSpan& span : tree.canvases()) {
    const bool screen = span.canvas->isScreenSpace();
    for (std::uint32_t i = span.begin; i < span.end; ++i) {
      const UINode& n = nodes[i];
      Graphic& g = *n.graphic;
      // Must come before quads() is read, since this call brings the cached quads up to date.
      if (g.UpdateGeometry(_resources)) ++_rebuilds;
      const Color tint = g.tint();
      const float alpha = g.color.a * tint.a * n.alpha;
      const auto& quads = g.quads();
      // Written as a negated test so that a NaN alpha is skipped as well as zero and negative
      // ones.
      if (quads.empty() || !(alpha > 0)) continue;
      UIDrawParams params;
      params.shader = g.shader();
      params.space = screen ? UISpace::Screen : UISpace::World;
      // Screen canvases share the identity matrix, so neighbouring ones can still merge into one
      // batch.
      params.model = screen ? Matrix4::Identity() : span.model;
      params.texture = g.ResolveTexture(_resources);
      const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
      const Color mul{tint.r, tint.g, tint.b, alpha};
      for (const UIVertex& v : quads)
        _vertices.push_back(UIVertex{n.toCanvas.MultiplyPoint3x4(v.position), v.uv, v.color * mul});
      const std::uint32_t count = static_cast<std::uint32_t>(quads.size());
      // Only the last batch may grow, which keeps draw order: textures A, B, A give three batches.
      // If the last batch has first 0 and count 12, a matching graphic of 6 vertices starts at 12
      // and raises the count to 18.
      if (!_batches.empty() && SameParams(_batches.back().params, params) &&
          _batches.back().first + _batches.back().count == first)
        _batches.back().count += count;
      else
        _batches.push_back(Batch{params, first, count});
    }
  }
}

template <typename Sink> void UIRenderer::Emit(Sink&& sink, UISpace space) const {
  for (const Batch& b : _batches) {
    if (b.params.space != space) continue;
    sink(std::span<const UIVertex>(_vertices.data() + b.first, b.count), b.params);
  }
}

void UIRenderer::DrawScreen(RenderDevice& device) const {
  Emit([&device](std::span<const UIVertex> v, const UIDrawParams& p) { device.DrawUI(v, p); }, UISpace::Screen);
}
void UIRenderer::DrawScreen(RenderQueue& queue) const {
  Emit([&queue](std::span<const UIVertex> v, const UIDrawParams& p) { queue.AddUI(v, p); }, UISpace::Screen);
}
void UIRenderer::DrawWorld(RenderDevice& device) const {
  Emit([&device](std::span<const UIVertex> v, const UIDrawParams& p) { device.DrawUI(v, p); }, UISpace::World);
}
void UIRenderer::DrawWorld(RenderQueue& queue) const {
  Emit([&queue](std::span<const UIVertex> v, const UIDrawParams& p) { queue.AddUI(v, p); }, UISpace::World);
}

}  // namespace tv
