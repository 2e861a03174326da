/*
 * Keeps the books for GPU resources and frames, while a derived backend does the actual GPU work
 * through the On... hooks and Submit. Resource calls check their input, call the hook and change
 * the record only once it has succeeded. Records are marked dead but never erased, so an id stays
 * tied to its slot and is not handed out again after destruction. Between BeginFrame and EndFrame,
 * draw calls only fill the queue; EndFrame closes it, decides the frame plan and then submits.
 */
#include "platform/render/RenderDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace tv {

MeshId RenderDevice::CreateMesh(const MeshData& data) {
  const char* reason = "";
  if (!ValidateMesh(data, &reason)) {
    LogError("Render: mesh refused: ", reason);
    return 0;
  }
  // The id is worked out before the record exists, because the hook needs it. If the hook fails
  // nothing is pushed, and the next attempt gets the same id.
  const MeshId id = MeshId(_meshes.size() + 1);
  if (!OnCreateMesh(id, data)) {
    LogError("Render: the backend could not create a mesh of ", data.positions.size(), " vertices");
    return 0;
  }
  MeshRecord r;
  r.alive = true;
  r.bounds = ComputeBounds(data);
  r.vertexCount = std::uint32_t(data.positions.size());
  r.indexCount = std::uint32_t(data.indices.size());
  _meshes.push_back(r);
  return id;
}

bool RenderDevice::UpdateMesh(MeshId mesh, const MeshData& data) {
  if (!FindMesh(mesh)) {
    LogWarning("Render: UpdateMesh on unknown mesh ", mesh);
    return false;
  }
  const char* reason = "";
  if (!ValidateMesh(data, &reason)) {
    LogError("Render: mesh update refused: ", reason);
    return false;
  }
  // On failure the old bounds and counts stay, in step with a mesh the header promises is
  // unchanged.
  if (!OnUpdateMesh(mesh, data)) return false;
  MeshRecord& r = _meshes[mesh - 1];
  r.bounds = ComputeBounds(data);
  r.vertexCount = std::uint32_t(data.positions.size());
  r.indexCount = std::uint32_t(data.indices.size());
  return true;
}

void RenderDevice::DestroyMesh(MeshId mesh) {
  if (!FindMesh(mesh)) return;
  // The hook runs while the record is still alive, so a backend can look the mesh up through
  // FindMesh. Afterwards a second destroy finds nothing and returns.
  OnDestroyMesh(mesh);
  _meshes[mesh - 1].alive = false;
}

bool RenderDevice::IsMesh(MeshId mesh) const { return FindMesh(mesh) != nullptr; }

BoundingSphere RenderDevice::MeshBounds(MeshId mesh) const {
  const MeshRecord* r = FindMesh(mesh);
  return r ? r->bounds : BoundingSphere{};
}

const RenderDevice::MeshRecord* RenderDevice::FindMesh(MeshId mesh) const {
  // The range tests must come before the lookup: with three records, ids 1 to 3 map to slots 0 to
  // 2, while 0 and 4 are turned away before indexing.
  if (mesh == 0 || mesh > _meshes.size() || !_meshes[mesh - 1].alive) return nullptr;
  return &_meshes[mesh - 1];
}

const RenderDevice::TextureRecord* RenderDevice::FindTexture(TextureId texture) const {
  if (texture == 0 || texture > _textures.size() || !_textures[texture - 1].alive) return nullptr;
  return &_textures[texture - 1];
}

TextureId RenderDevice::CreateTexture(int width, int height, TextureFormat format, const std::uint8_t* pixels,
                                      TextureFilter filter) {
  constexpr int MAX_SIZE = 8192;
  if (width <= 0 || height <= 0 || width > MAX_SIZE || height > MAX_SIZE) {
    LogError("Render: texture size ", width, "x", height, " refused");
    return 0;
  }
  const TextureId id = TextureId(_textures.size() + 1);
  if (!OnCreateTexture(id, width, height, format, pixels, filter)) {
    LogError("Render: the backend could not create a ", width, "x", height, " texture");
    return 0;
  }
  _textures.push_back(TextureRecord{true, width, height, format});
  return id;
}

TextureId RenderDevice::CreateTexture(const Image& image, TextureFilter filter) {
  if (!image.Valid()) {
    LogError("Render: texture from an invalid image refused");
    return 0;
  }
  return CreateTexture(image.width, image.height, TextureFormat::RGBA8, image.rgba.data(), filter);
}

TextureId RenderDevice::LoadTexture(const std::string& path, TextureFilter filter) {
  Result<Image> image = LoadImageFile(path);
  if (!image) {
    LogWarning("Render: cannot read texture \"", path, "\" (", image.error(), "); using magenta");
    return FallbackTexture();
  }
  return CreateTexture(image.value(), filter);
}

// Each call makes a separate texture, so a caller can destroy its fallback without affecting
// another's.
TextureId RenderDevice::FallbackTexture() { return CreateTexture(MagentaImage(), TextureFilter::Nearest); }

bool RenderDevice::UpdateTexture(TextureId texture, const std::uint8_t* pixels) {
  const TextureRecord* r = FindTexture(texture);
  if (!r || !pixels) {
    LogWarning("Render: UpdateTexture on unknown texture ", texture, " or without pixels");
    return false;
  }
  // The pointer carries no length; the caller must supply as many texels as the recorded size and
  // format call for.
  return OnUpdateTexture(texture, *r, pixels);
}

void RenderDevice::DestroyTexture(TextureId texture) {
  if (!FindTexture(texture)) return;
  OnDestroyTexture(texture);
  _textures[texture - 1].alive = false;
}

bool RenderDevice::IsTexture(TextureId texture) const { return FindTexture(texture) != nullptr; }

int RenderDevice::LiveMeshCount() const {
  return static_cast<int>(std::count_if(_meshes.begin(), _meshes.end(), [](const MeshRecord& r) { return r.alive; }));
}

int RenderDevice::LiveTextureCount() const {
  return static_cast<int>(
      std::count_if(_textures.begin(), _textures.end(), [](const TextureRecord& r) { return r.alive; }));
}

void RenderDevice::SetRenderScale(float scale) {
  // Finiteness is tested first because clamp passes a NaN through: both of its comparisons are
  // false.
  _renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

RenderDevice::FramePlan RenderDevice::PlanFrame(const RenderQueue& queue) const {
  FramePlan plan;
  const int w = DrawableWidth(), h = DrawableHeight();
  plan.sceneWidth = std::max(1, int(std::lround(float(w) * _renderScale)));
  plan.sceneHeight = std::max(1, int(std::lround(float(h) * _renderScale)));
  // Rounding up to 1 can exceed a drawable of size zero. Going back to the drawable's size keeps a
  // 0x0 window from being planned as a 1x1 offscreen view.
  if (plan.sceneWidth >= w && plan.sceneHeight >= h) {
    plan.sceneWidth = w;
    plan.sceneHeight = h;
  }
  // Depth of field needs a recorded camera pass; a frame with none skips the blur whatever the
  // settings are.
  plan.depthOfField = _dof.aperture > 0 && _dof.maxBlurPixels > 0 && !queue.Passes().empty();
  plan.offscreen = plan.depthOfField || plan.sceneWidth != w || plan.sceneHeight != h;
  if (plan.offscreen) {
    plan.postPasses = 1;
    plan.targets = 1;
  }
  if (plan.depthOfField) {
    // Halves are rounded up, so a scene 1281 wide blurs at 641. Blur adds its own pass and target
    // to the composite's, two of each in total.
    plan.blurWidth = std::max(1, (plan.sceneWidth + 1) / 2);
    plan.blurHeight = std::max(1, (plan.sceneHeight + 1) / 2);
    ++plan.postPasses;
    ++plan.targets;
  }
  return plan;
}

void RenderDevice::BeginFrame(Color clearColor) {
  if (_inFrame) LogOnce("render.beginframe", "Render: BeginFrame without EndFrame; the unfinished frame is dropped");
  _queue.Begin(clearColor);
  _inFrame = true;
}

void RenderDevice::SetCamera(const CameraParams& camera) {
  // Outside a frame the camera is ignored, unlike light, fog and render scale, which may be set at
  // any time and persist.
  if (!_inFrame) return;
  _queue.SetCamera(camera);
}

void RenderDevice::DrawMesh(MeshId mesh, const MaterialParams& material, const Matrix4& model) {
  if (!_inFrame) return;
  const MeshRecord* r = FindMesh(mesh);
  if (!r) {
    // Logged once, since the same bad id would probably come back every frame.
    LogOnce("render.drawmesh.unknown", "Render: DrawMesh with an unknown or destroyed mesh id; skipped");
    return;
  }
  _queue.AddMesh(mesh, material, model, r->bounds);
}

void RenderDevice::DrawLines(std::span<const LineVertex> pairs) {
  if (_inFrame) _queue.AddLines(pairs);
}

void RenderDevice::DrawLine(Vector3 a, Vector3 b, float width, Color color) {
  if (_inFrame) _queue.AddThickLine(a, b, width, color);
}

void RenderDevice::DrawUI(std::span<const UIVertex> quadVertices, const UIDrawParams& params) {
  if (_inFrame) _queue.AddUI(quadVertices, params);
}

void RenderDevice::EndFrame() {
  if (!_inFrame) {
    LogOnce("render.endframe", "Render: EndFrame without BeginFrame; ignored");
    return;
  }
  // Finish comes first because the plan and the statistics below read the queue's passes and
  // culled count.
  _queue.Finish();
  _stats = FrameStats{};
  // Stored before Submit, which reads it through Plan(). The plan's figures reach the statistics
  // even when drawing is off.
  _plan = PlanFrame(_queue);
  _stats.postPasses = _plan.postPasses;
  _stats.offscreenTargets = _plan.targets;
  _stats.cameras = int(_queue.Passes().size());
  _stats.culled = _queue.CulledCount();
  if (_drawing) {
    Submit(_queue, _stats);
    // Cleared only after Submit has had the chance to read it. With drawing off the request stays
    // pending until a frame is really submitted.
    _countPixels = false;
  }
  _inFrame = false;
}

}  // namespace tv
