/*
 * Counts resources and frames without drawing anything. Create and destroy hooks move the live
 * counters, texture creation and updates both add to the upload count, and Submit works out a
 * frame's draw calls and triangles from its queue and Plan().
 */
#include "platform/backend/null/NullRenderDevice.h"

#include <algorithm>

namespace tv {

// Sizes below 1 become 1, so a 0 by 0 request gives a 1 by 1 drawable; SetDrawableSize keeps the
// same floor.
NullRenderDevice::NullRenderDevice(int drawableWidth, int drawableHeight)
    : _width(std::max(1, drawableWidth)), _height(std::max(1, drawableHeight)) {}

void NullRenderDevice::SetDrawableSize(int width, int height) {
  _width = std::max(1, width);
  _height = std::max(1, height);
}

bool NullRenderDevice::ReadPixels(Image& out) {
  out = Image{};
  return false;
}

bool NullRenderDevice::OnCreateMesh(MeshId, const MeshData&) {
  ++_liveMeshes;
  return true;
}

bool NullRenderDevice::OnCreateTexture(TextureId, int, int, TextureFormat, const std::uint8_t*, TextureFilter) {
  ++_liveTextures;
  ++_textureUploads;
  return true;
}

bool NullRenderDevice::OnUpdateTexture(TextureId, const TextureRecord&, const std::uint8_t*) {
  ++_textureUploads;
  return true;
}

void NullRenderDevice::Submit(const RenderQueue& queue, FrameStats& stats) {
  ++_frames;
  stats.drawCalls = queue.ExpectedDrawCalls() + Plan().postPasses;
  int triangles = Plan().postPasses;  // one screen-covering triangle each
  auto meshTriangles = [&](const MeshDrawCommand& c) {
    // A mesh without a record adds no triangles instead of failing the frame.
    const MeshRecord* r = FindMesh(c.mesh);
    return r ? int(r->indexCount / 3) : 0;
  };
  for (const auto& c : queue.Opaque()) triangles += meshTriangles(c);
  for (const auto& c : queue.Transparent()) triangles += meshTriangles(c);
  for (const CameraPass& p : queue.Passes()) triangles += int(p.thickLines.Count() / 3);
  // Four vertices count as two triangles, so 40 UI vertices add 20.
  triangles += int(queue.UIVertices().size() / 2);
  stats.triangles = triangles;
}

}  // namespace tv
