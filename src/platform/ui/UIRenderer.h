#pragma once
// UIRenderer: turns a built UITree into UI quads for the render queue.
//
// Prepare() rebuilds the geometry of graphics whose inputs changed (see
// Graphic.h) and transforms every graphic's cached quads into per-canvas
// vertex lists: pixels for screen-space canvases, canvas-local units for
// world-space ones (drawn with the canvas' model matrix). Colours get the
// tint and alpha (graphic alpha x canvas groups) here; fully transparent
// graphics are skipped. DrawScreen/DrawWorld then hand the batches over:
// screen-space canvases form the overlay (any time in the frame), world-space
// canvases belong in every camera pass (after SetCamera).
// Memory: every list keeps its capacity, so a steady frame allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/UIResources.h"
#include "platform/ui/UITree.h"

namespace tv {

class UIRenderer {
 public:
  explicit UIRenderer(UIResources& resources) : _resources(resources) {}

  void Prepare(const UITree& tree);
  void DrawScreen(RenderDevice& device) const;
  void DrawScreen(RenderQueue& queue) const;
  void DrawWorld(RenderDevice& device) const;
  void DrawWorld(RenderQueue& queue) const;

  struct Batch {
    UIDrawParams params;
    std::uint32_t first = 0, count = 0;  // into vertices()
  };
  const std::vector<Batch>& batches() const { return _batches; }
  const std::vector<UIVertex>& vertices() const { return _vertices; }
  // Graphics whose geometry was rebuilt by the last Prepare().
  int lastRebuilds() const { return _rebuilds; }

 private:
  template <typename Sink> void Emit(Sink&& sink, UISpace space) const;

  UIResources& _resources;
  std::vector<UIVertex> _vertices;
  std::vector<Batch> _batches;
  int _rebuilds = 0;
};

}  // namespace tv
