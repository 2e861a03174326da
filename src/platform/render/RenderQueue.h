#pragma once
// One frame's draw commands, grouped per camera, culled and sorted, ready for
// a backend to submit. Backend-free, so the null device and the tests see
// exactly what the GL device draws.
// Per camera the draw order is: opaque meshes (front to back by the view
// depth of their bounding sphere's centre, ties in submission order), thin lines,
// thick lines, transparent meshes (back to front), world-space UI (submission
// order). Screen-space UI is an overlay drawn after every camera and after any
// full-screen pass.
// Memory: every list keeps its capacity across frames, so a steady frame
// allocates nothing. Spans passed in are copied; nothing is kept.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Frustum.h"
#include "platform/render/MeshGen.h"
#include "platform/render/RenderTypes.h"

namespace tv {

struct IndexRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t Count() const { return end - begin; }
  bool Empty() const { return end == begin; }
};

struct MeshDrawCommand {
  MeshId mesh = 0;
  MaterialParams material;
  Matrix4 model;
  float viewDepth = 0;      // view-space z of the bounding sphere's centre
  std::uint32_t order = 0;  // submission index within the frame
};

struct UIBatch {
  UIDrawParams params;
  std::uint32_t firstVertex = 0;  // into UIVertices(); 4 per quad
  std::uint32_t vertexCount = 0;
};

struct CameraPass {
  CameraParams camera;
  Matrix4 viewProjection;
  Frustum frustum;
  Vector3 position;        // camera position in world space
  IndexRange opaque;       // into Opaque()
  IndexRange transparent;  // into Transparent(), sorted back to front
  IndexRange thinLines;    // into LineVertices(): pairs, drawn as GL lines
  IndexRange thickLines;   // into LineVertices(): triangles, 6 per line
  IndexRange worldUI;      // into WorldUIBatches()
};

class RenderQueue {
 public:
  RenderQueue();

  void Begin(Color clearColor);
  void SetCamera(const CameraParams& camera);
  // Returns false when culled (or dropped: no camera yet).
  bool AddMesh(MeshId mesh, const MaterialParams& material, const Matrix4& model, const BoundingSphere& localBounds);
  // Pairs of points; an odd last point is ignored.
  void AddLines(std::span<const LineVertex> pairs);
  // A quad of `width` metres along a-b, turned to face the current camera.
  void AddThickLine(Vector3 a, Vector3 b, float width, Color color);
  // Quads (4 vertices each, corners in order around the quad); a trailing
  // partial quad is ignored. Consecutive calls with equal params share a batch.
  void AddUI(std::span<const UIVertex> quadVertices, const UIDrawParams& params);
  // Closes the last camera and sorts transparents.
  void Finish();

  Color ClearColor() const { return _clearColor; }
  const std::vector<CameraPass>& Passes() const { return _passes; }
  const std::vector<MeshDrawCommand>& Opaque() const { return _opaque; }
  const std::vector<MeshDrawCommand>& Transparent() const { return _transparent; }
  const std::vector<LineVertex>& LineVertices() const { return _lines; }
  const std::vector<UIVertex>& UIVertices() const { return _ui; }
  const std::vector<UIBatch>& WorldUIBatches() const { return _worldBatches; }
  const std::vector<UIBatch>& ScreenUIBatches() const { return _screenBatches; }
  int CulledCount() const { return _culled; }
  // Draw calls a backend issues for this queue: one per mesh, per non-empty
  // line range, per UI batch (full-screen passes come on top).
  int ExpectedDrawCalls() const;

  // Transparent when blended: the shader says so or the colour is see-through.
  static bool IsTransparent(const MaterialParams& material);

 private:
  void ClosePass();
  bool HasPass() const { return !_passes.empty() && _open; }

  Color _clearColor{0, 0, 0, 1};
  std::vector<CameraPass> _passes;
  std::vector<MeshDrawCommand> _opaque, _transparent;
  std::vector<LineVertex> _lines, _thinScratch;
  std::vector<UIVertex> _ui;
  std::vector<UIBatch> _worldBatches, _screenBatches;
  std::uint32_t _order = 0;
  int _culled = 0;
  bool _open = false;
};

}  // namespace tv
