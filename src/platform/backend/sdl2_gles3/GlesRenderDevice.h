#pragma once
// OpenGL ES 3.0 implementation of RenderDevice. Needs the GL context of a
// live SdlWindow (created first, destroyed after this device).
// The 3D scene goes straight to the window (lit materials encode to display
// space themselves) unless the frame plan asks for a full-screen effect: then
// into an offscreen colour + depth target at the render scale, through depth
// of field (a half-resolution blur, then a composite) or a plain copy onto
// the window. Screen-space UI is drawn over the window at full resolution.
// Offscreen targets and the full-screen programs are made on the first frame
// that needs them; the targets are given back after 180 frames without an effect.
// A built-in shader that fails to compile or link logs its info log once and
// is replaced by a flat magenta shader; the device keeps working.
#include <array>
#include <memory>
#include <string>

#include "platform/render/RenderDevice.h"
#include "platform/render/Window.h"

namespace tv {

struct GlesDeviceOptions {
  // Replaces a built-in fragment shader's source (index = ShaderKind); empty
  // keeps the built-in one. Lets tests check the magenta fallback on a real GL.
  std::array<std::string, 6> fragmentOverride{};
};

class GlesRenderDevice final : public RenderDevice {
 public:
  // Null (with one error line) when the window has no GL context or the
  // offscreen target cannot be made.
  static std::unique_ptr<GlesRenderDevice> Create(Window& window, const GlesDeviceOptions& options = {});
  ~GlesRenderDevice() override;

  bool ReadPixels(Image& out) override;
  int DrawableWidth() const override;
  int DrawableHeight() const override;
  // True when some built-in shader fell back to flat magenta.
  bool UsingFallbackShader() const;
  void Finish() override;

  struct Gl;  // GL object names, kept out of this header

 protected:
  bool OnCreateMesh(MeshId mesh, const MeshData& data) override;
  bool OnUpdateMesh(MeshId mesh, const MeshData& data) override;
  void OnDestroyMesh(MeshId mesh) override;
  bool OnCreateTexture(TextureId texture, int width, int height, TextureFormat format, const std::uint8_t* pixels,
                       TextureFilter filter) override;
  bool OnUpdateTexture(TextureId texture, const TextureRecord& record, const std::uint8_t* pixels) override;
  void OnDestroyTexture(TextureId texture) override;
  void Submit(const RenderQueue& queue, FrameStats& stats) override;

 private:
  explicit GlesRenderDevice(Window& window);
  // Draws the queue; `counting` replays it into the pixel-count target.
  void Draw(const RenderQueue& queue, FrameStats& stats, bool counting);
  long long CountShadedPixels(const RenderQueue& queue);
  // Makes or resizes the offscreen targets of the plan; false (logged once,
  // effects off from then on) when the driver cannot make them.
  bool EnsureTargets(const FramePlan& plan);
  Window& _window;
  std::unique_ptr<Gl> _gl;
};

}  // namespace tv
