#pragma once
// Headless twin of the GL device: keeps resource records and each finished
// frame's queue (RenderDevice::Queue()) so tests can check what would have
// been drawn, and counts draw calls and triangles exactly as the GL device
// issues them. ReadPixels answers false.
#include "platform/render/RenderDevice.h"

namespace tv {

class NullRenderDevice final : public RenderDevice {
 public:
  explicit NullRenderDevice(int drawableWidth = 1280, int drawableHeight = 720);

  void SetDrawableSize(int width, int height);
  bool ReadPixels(Image& out) override;
  int DrawableWidth() const override { return _width; }
  int DrawableHeight() const override { return _height; }

  int FramesSubmitted() const { return _frames; }
  int LiveMeshes() const { return _liveMeshes; }
  int LiveTextures() const { return _liveTextures; }
  int TextureUploads() const { return _textureUploads; }

 protected:
  bool OnCreateMesh(MeshId, const MeshData&) override;
  bool OnUpdateMesh(MeshId, const MeshData&) override { return true; }
  void OnDestroyMesh(MeshId) override { --_liveMeshes; }
  bool OnCreateTexture(TextureId, int, int, TextureFormat, const std::uint8_t*, TextureFilter) override;
  bool OnUpdateTexture(TextureId, const TextureRecord&, const std::uint8_t*) override;
  void OnDestroyTexture(TextureId) override { --_liveTextures; }
  void Submit(const RenderQueue& queue, FrameStats& stats) override;

 private:
  int _width, _height;
  int _frames = 0;
  int _liveMeshes = 0;
  int _liveTextures = 0;
  int _textureUploads = 0;
};

}  // namespace tv
