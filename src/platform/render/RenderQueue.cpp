/*
 * Collects one frame of meshes, lines and UI quads into flat arrays that all cameras share, with
 * each camera holding index ranges into them. SetCamera closes the previous pass and opens a new
 * one, the Add calls append to the open pass, and Finish closes the last pass and sorts the meshes
 * inside each pass's ranges. Screen-space UI belongs to no pass, so it is accepted without a
 * camera.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace tv {
namespace {

std::uint32_t Size32(std::size_t n) { return std::uint32_t(n); }

// A batch stores one UIDrawParams for all its quads, so all four fields must match.
bool SameBatch(const UIDrawParams& a, const UIDrawParams& b) {
  return a.shader == b.shader && a.space == b.space && a.texture == b.texture && a.model == b.model;
}

}  // namespace

RenderQueue::RenderQueue() {
  // Starting capacities, not limits.
  _passes.reserve(4);
  _opaque.reserve(256);
  _transparent.reserve(64);
  _lines.reserve(256);
  _thinScratch.reserve(64);
  _ui.reserve(1024);
  _worldBatches.reserve(32);
  _screenBatches.reserve(64);
}

bool RenderQueue::IsTransparent(const MaterialParams& m) {
  if (m.shader == ShaderKind::Transparent) return true;
  // The two alphas multiply: 1 * 0.5 is transparent, while 0.9995 still counts as opaque, so
  // rounding near 1 does not cost a sort.
  return m.color.a * m.tint.a < 0.999f;
}

void RenderQueue::Begin(Color clearColor) {
  _clearColor = clearColor;
  _passes.clear();
  _opaque.clear();
  _transparent.clear();
  _lines.clear();
  _ui.clear();
  _worldBatches.clear();
  _screenBatches.clear();
  _order = 0;
  _culled = 0;
  _open = false;
}

// Fixes the end of each range that SetCamera began. Does nothing when no pass is open, so callers
// need not check.
void RenderQueue::ClosePass() {
  if (!HasPass()) return;
  CameraPass& p = _passes.back();
  p.opaque.end = Size32(_opaque.size());
  p.transparent.end = Size32(_transparent.size());
  // Thin lines of this pass were gathered apart so both line kinds stay contiguous.
  p.thickLines.end = Size32(_lines.size());
  // With two thick lines in an empty list, thickLines is [0,12); three gathered thin pairs then
  // become [12,18).
  p.thinLines.begin = Size32(_lines.size());
  _lines.insert(_lines.end(), _thinScratch.begin(), _thinScratch.end());
  p.thinLines.end = Size32(_lines.size());
  _thinScratch.clear();
  p.worldUI.end = Size32(_worldBatches.size());
  _open = false;
}

void RenderQueue::SetCamera(const CameraParams& camera) {
  // Must come before emplace_back, because ClosePass works on _passes.back().
  ClosePass();
  _passes.emplace_back();
  CameraPass& p = _passes.back();
  p.camera = camera;
  p.viewProjection = camera.projection * camera.view;
  p.frustum = Frustum::FromMatrix(p.viewProjection);
  // The view matrix is rigid, so its inverse's translation is the eye.
  p.position = camera.view.Inverse().GetPosition();
  // Whatever is appended from here until ClosePass belongs to this camera. thinLines has no begin
  // yet, since it depends on how many thick lines follow.
  p.opaque.begin = Size32(_opaque.size());
  p.transparent.begin = Size32(_transparent.size());
  p.thickLines.begin = Size32(_lines.size());
  p.worldUI.begin = Size32(_worldBatches.size());
  _open = true;
}

bool RenderQueue::AddMesh(MeshId mesh, const MaterialParams& material, const Matrix4& model,
                          const BoundingSphere& localBounds) {
  if (!HasPass()) {
    LogOnce("render.nocamera", "Render: a mesh was drawn before SetCamera in the frame; it is skipped");
    return false;
  }
  const CameraPass& p = _passes.back();
  const Vector3 centre = model.MultiplyPoint3x4(localBounds.center);
  // One radius has to cover a mesh scaled unevenly, hence the largest axis scale.
  const float radius = localBounds.radius * MaxAxisScale(model);
  if (!p.frustum.IntersectsSphere(centre, radius)) {
    ++_culled;
    return false;
  }
  MeshDrawCommand cmd;
  cmd.mesh = mesh;
  cmd.material = material;
  cmd.model = model;
  cmd.viewDepth = p.camera.view.MultiplyPoint3x4(centre).z;
  // Culled meshes take no number. The count runs across both lists and all passes, and serves as
  // the tie-breaker in Finish.
  cmd.order = _order++;
  (IsTransparent(material) ? _transparent : _opaque).push_back(cmd);
  return true;
}

void RenderQueue::AddLines(std::span<const LineVertex> pairs) {
  if (!HasPass()) {
    LogOnce("render.nocamera.lines", "Render: lines were drawn before SetCamera in the frame; they are skipped");
    return;
  }
  // Clearing the lowest bit rounds down to whole pairs: 5 points become 4.
  const std::size_t n = pairs.size() & ~std::size_t(1);
  _thinScratch.insert(_thinScratch.end(), pairs.begin(), pairs.begin() + std::ptrdiff_t(n));
}

void RenderQueue::AddThickLine(Vector3 a, Vector3 b, float width, Color color) {
  if (!HasPass()) {
    LogOnce("render.nocamera.lines", "Render: lines were drawn before SetCamera in the frame; they are skipped");
    return;
  }
  // Zero, negative, NaN and infinite widths are all dropped.
  if (!(width > 0) || !std::isfinite(width)) return;
  const Vector3 eye = _passes.back().position;
  const Vector3 dir = b - a;
  // Compares the squared length, so this drops lines shorter than 1e-6.
  if (dir.SqrMagnitude() < 1e-12f) return;
  // Perpendicular both to the line and to the direction from its midpoint to the eye, so the quad
  // faces the camera. The vertices are therefore right for the current pass only.
  Vector3 side = Vector3::Cross(dir, eye - (a + b) * 0.5f).Normalized();
  // Up is crossed with the line unless the line is nearly vertical. For dir (0,2,0) the test 2 <
  // 1.8 fails and Right is used, as a parallel axis would give zero again.
  if (side.SqrMagnitude() == 0) {
    // Looking straight along the line: any perpendicular will do.
    side = Vector3::Cross(dir, std::fabs(dir.y) < 0.9f * dir.Magnitude() ? Vector3::Up() : Vector3::Right()).Normalized();
  }
  const Vector3 h = side * (0.5f * width);
  const LineVertex a0{a - h, color}, a1{a + h, color}, b0{b - h, color}, b1{b + h, color};
  // Two triangles that share the a0-b1 diagonal.
  _lines.insert(_lines.end(), {a0, b0, b1, a0, b1, a1});
}

void RenderQueue::AddUI(std::span<const UIVertex> quadVertices, const UIDrawParams& params) {
  // Rounds down to whole quads: 10 vertices become 8.
  const std::size_t n = quadVertices.size() & ~std::size_t(3);
  if (n == 0) return;
  std::vector<UIBatch>* batches = &_screenBatches;
  if (params.space == UISpace::World) {
    if (!HasPass()) {
      LogOnce("render.nocamera.ui", "Render: world-space UI was drawn before SetCamera in the frame; it is skipped");
      return;
    }
    batches = &_worldBatches;
  }
  const std::uint32_t first = Size32(_ui.size());
  _ui.insert(_ui.end(), quadVertices.begin(), quadVertices.begin() + std::ptrdiff_t(n));
  // Both spaces append to _ui, so equal params are not enough: a world quad between two screen
  // quads leaves a gap in the vertices, and the second screen quad needs its own batch. The last
  // condition stops world UI from growing a batch that belongs to an earlier camera's closed
  // range.
  const bool canMerge = !batches->empty() && SameBatch(batches->back().params, params) &&
                        batches->back().firstVertex + batches->back().vertexCount == first &&
                        (params.space == UISpace::Screen || batches->size() > _passes.back().worldUI.begin);
  if (canMerge) {
    batches->back().vertexCount += Size32(n);
  } else {
    batches->push_back(UIBatch{params, first, Size32(n)});
  }
}

void RenderQueue::Finish() {
  ClosePass();
  for (CameraPass& p : _passes) {
    // Nearest first, so early depth rejection skips what they hide.
    std::sort(_opaque.begin() + p.opaque.begin, _opaque.begin() + p.opaque.end,
              [](const MeshDrawCommand& x, const MeshDrawCommand& y) {
                // std::sort is not stable, so the submission index decides equal depths and keeps
                // the order the same from frame to frame.
                if (x.viewDepth != y.viewDepth) return x.viewDepth < y.viewDepth;
                return x.order < y.order;
              });
    auto first = _transparent.begin() + p.transparent.begin;
    auto last = _transparent.begin() + p.transparent.end;
    std::sort(first, last, [](const MeshDrawCommand& x, const MeshDrawCommand& y) {
      // Farthest first, because blending needs whatever lies behind to be drawn already.
      if (x.viewDepth != y.viewDepth) return x.viewDepth > y.viewDepth;
      return x.order < y.order;
    });
  }
}

// Call after Finish, since an open pass has no range ends yet. One pass with 3 opaque, 1
// transparent, 2 world batches and thin lines, plus 1 screen batch, gives 8.
int RenderQueue::ExpectedDrawCalls() const {
  int calls = 0;
  for (const CameraPass& p : _passes) {
    calls += int(p.opaque.Count() + p.transparent.Count() + p.worldUI.Count());
    if (!p.thinLines.Empty()) ++calls;
    if (!p.thickLines.Empty()) ++calls;
  }
  return calls + int(_screenBatches.size());
}

}  // namespace tv
