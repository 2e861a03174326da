#pragma once
// The low-level renderer: GPU resources by id and an immediate-style frame API
// that records into a RenderQueue and submits at EndFrame.
//
// Frame:  BeginFrame(clear) -> per camera { SetCamera; DrawMesh / DrawLines /
//         DrawLine / DrawUI(world) } -> DrawUI(screen) anywhere -> EndFrame()
//         -> ReadPixels (optional) -> Window::SwapBuffers().
// Light, fog, depth of field and the render scale are frame-wide settings
// that persist until changed. Colours are as authored (sRGB-encoded); lit
// materials light and fog in linear space and encode their own result, so an
// unlit colour shows on screen as itself; blending happens in display space.
// The 3D view is drawn straight to the window unless a full-screen effect is
// active: depth of field (aperture > 0) or a render scale below 1; only then
// does it go to an offscreen target and through a full-screen pass (see
// FramePlan).
//
// Errors never throw: bad mesh data returns id 0 with one log line; drawing an
// unknown id logs once and skips; a missing texture file gives a 2x2 magenta
// texture with one log line. Destroying id 0 or an unknown id does nothing.
// Ownership: the device owns every resource it created; all are released with
// it. Threads: main thread only (the GL context is bound there).
// Memory: after the first frames a steady frame allocates nothing.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/MeshGen.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // --- resources ---
  MeshId CreateMesh(const MeshData& data);
  // Replaces the vertex data of a live mesh; false (mesh unchanged) on bad data.
  bool UpdateMesh(MeshId mesh, const MeshData& data);
  void DestroyMesh(MeshId mesh);
  bool IsMesh(MeshId mesh) const;
  BoundingSphere MeshBounds(MeshId mesh) const;

  // `pixels` holds width*height texels (4 bytes for RGBA8, 1 for R8), top row
  // first; null leaves the texture content undefined (zeros on the null device).
  TextureId CreateTexture(int width, int height, TextureFormat format, const std::uint8_t* pixels,
                          TextureFilter filter = TextureFilter::Linear);
  TextureId CreateTexture(const Image& image, TextureFilter filter = TextureFilter::Linear);
  // Decodes a PNG/JPG; on failure logs one line and returns FallbackTexture().
  TextureId LoadTexture(const std::string& path, TextureFilter filter = TextureFilter::Linear);
  // A new magenta 2x2 texture: the stand-in for one that cannot be used.
  TextureId FallbackTexture();
  // Replaces the whole content (same size and format as created).
  bool UpdateTexture(TextureId texture, const std::uint8_t* pixels);
  void DestroyTexture(TextureId texture);
  bool IsTexture(TextureId texture) const;
  // Live resources (debug counts for tests and benchmarks; linear in the ids made).
  int LiveMeshCount() const;
  int LiveTextureCount() const;

  // --- frame ---
  void BeginFrame(Color clearColor);
  void SetCamera(const CameraParams& camera);
  void SetLight(const DirectionalLight& light) { _light = light; }
  void SetFog(const FogParams& fog) { _fog = fog; }
  void SetDepthOfField(const DepthOfFieldParams& dof) { _dof = dof; }
  const DirectionalLight& Light() const { return _light; }
  const FogParams& Fog() const { return _fog; }
  const DepthOfFieldParams& DepthOfField() const { return _dof; }
  // The 3D view's share of the drawable's width and height, clamped to
  // 0.25..1 (non-finite: 1); the screen-space UI is always at full resolution.
  void SetRenderScale(float scale);
  float RenderScale() const { return _renderScale; }

  // How a frame is drawn, decided from the settings and the queue alone, so
  // the null device reports what the GL device does.
  struct FramePlan {
    bool offscreen = false;     // 3D view into a target, then a full-screen pass onto the window
    bool depthOfField = false;  // a half-resolution blur pass, then the composite
    int sceneWidth = 0, sceneHeight = 0;  // the 3D view's resolution
    int postPasses = 0;         // full-screen passes
    int targets = 0;            // offscreen targets drawn into
    int blurWidth = 0, blurHeight = 0;    // the blur target (depth of field)
  };
  FramePlan PlanFrame(const RenderQueue& queue) const;

  // Culled against the current camera with the mesh's bounding sphere.
  void DrawMesh(MeshId mesh, const MaterialParams& material, const Matrix4& model);
  // One-pixel GL lines: consecutive pairs of points.
  void DrawLines(std::span<const LineVertex> pairs);
  // A two-point line `width` metres wide, as a quad facing the camera.
  void DrawLine(Vector3 a, Vector3 b, float width, Color color);
  // Quads, 4 vertices each; batched while texture/shader/space/model stay equal.
  void DrawUI(std::span<const UIVertex> quadVertices, const UIDrawParams& params);
  void EndFrame();
  // Off: EndFrame finishes the queue and the plan but sends nothing to the
  // GPU (the frame's draw statistics stay zero); for runs that show only
  // some frames. On by default.
  void SetDrawing(bool on) { _drawing = on; }

  // Reads the finished frame (after EndFrame, before the swap), top row first.
  // False when there is nothing to read (headless).
  virtual bool ReadPixels(Image& out) = 0;
  virtual int DrawableWidth() const = 0;
  virtual int DrawableHeight() const = 0;

  // Statistics of the last finished frame.
  const FrameStats& LastFrameStats() const { return _stats; }
  // Debug counter: the next frame also counts the pixels it shades
  // (FrameStats::pixelsShaded), by drawing the frame a second time; for
  // benchmarks and tools, never in a steady frame.
  void CountPixelsNextFrame() { _countPixels = true; }
  // Blocks until the GPU has finished every command given so far (frame
  // timing); does nothing without one.
  virtual void Finish() {}
  // The last frame's commands (valid until the next BeginFrame).
  const RenderQueue& Queue() const { return _queue; }

 protected:
  struct MeshRecord {
    bool alive = false;
    BoundingSphere bounds;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
  };
  struct TextureRecord {
    bool alive = false;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::RGBA8;
  };

  // Backend hooks; the base has validated ids and data.
  virtual bool OnCreateMesh(MeshId mesh, const MeshData& data) = 0;
  virtual bool OnUpdateMesh(MeshId mesh, const MeshData& data) = 0;
  virtual void OnDestroyMesh(MeshId mesh) = 0;
  virtual bool OnCreateTexture(TextureId texture, int width, int height, TextureFormat format,
                               const std::uint8_t* pixels, TextureFilter filter) = 0;
  virtual bool OnUpdateTexture(TextureId texture, const TextureRecord& record, const std::uint8_t* pixels) = 0;
  virtual void OnDestroyTexture(TextureId texture) = 0;
  // Draws the finished queue and fills the statistics.
  virtual void Submit(const RenderQueue& queue, FrameStats& stats) = 0;

  const MeshRecord* FindMesh(MeshId mesh) const;
  // True inside Submit when the frame should count its shaded pixels.
  bool PixelCountRequested() const { return _countPixels; }
  // The plan of the frame being submitted.
  const FramePlan& Plan() const { return _plan; }
  const TextureRecord* FindTexture(TextureId texture) const;

 private:
  RenderQueue _queue;
  FrameStats _stats;
  DirectionalLight _light;
  FogParams _fog;
  DepthOfFieldParams _dof;
  float _renderScale = 1.0f;
  FramePlan _plan;
  std::vector<MeshRecord> _meshes;      // index = id - 1
  std::vector<TextureRecord> _textures;  // index = id - 1
  bool _inFrame = false;
  bool _countPixels = false;
  bool _drawing = true;
};

}  // namespace tv
