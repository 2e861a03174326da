// The GL device on a real window (run under Xvfb): the render scale changes
// the 3D view's resolution only; the screen-space UI stays pixel-identical.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/backend/sdl2_gles3/GlesRenderDevice.h"
#include "platform/backend/sdl2_gles3/SdlWindow.h"
#include "platform/render/Font.h"
#include "platform/render/MeshGen.h"
#include "platform/render/TextLayout.h"

namespace tv {
namespace {

class GlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowConfig config;
    config.vsync = false;
    config.resizable = false;
    window = SdlWindow::Create(config);
    if (!window) GTEST_SKIP() << "no display";
    device = GlesRenderDevice::Create(*window);
    ASSERT_TRUE(device);
    box = device->CreateMesh(MakeBevelledBox({1, 1, 1}, 0.1f, 2));
  }
  void TearDown() override {
    device.reset();
    window.reset();
  }

  // A lit box on the left; on the right, over the clear colour, an opaque
  // panel, a translucent one and a line of text.
  Image Frame(float scale) {
    device->SetRenderScale(scale);
    const int w = device->DrawableWidth(), h = device->DrawableHeight();
    device->BeginFrame({0.55f, 0.6f, 0.66f, 1});
    CameraParams camera;
    camera.view = Matrix4::LookAtView({0, 1.5f, -5}, Vector3{0, 0.5f, 0});
    camera.projection = Matrix4::Perspective(60, float(w) / float(h), 0.1f, 100);
    camera.clearColor = {0.55f, 0.6f, 0.66f, 1};
    device->SetCamera(camera);
    device->DrawMesh(box, MaterialParams{}, Matrix4::Translate({-1.5f, 0.5f, 0}));
    const float x0 = float(w) * 0.6f;
    const UIVertex panel[] = {{{x0, 100, 0}, {0, 0}, {0.1f, 0.1f, 0.15f, 1}},
                              {{x0 + 300, 100, 0}, {1, 0}, {0.1f, 0.1f, 0.15f, 1}},
                              {{x0 + 300, 300, 0}, {1, 1}, {0.1f, 0.1f, 0.15f, 1}},
                              {{x0, 300, 0}, {0, 1}, {0.1f, 0.1f, 0.15f, 1}}};
    device->DrawUI(panel, UIDrawParams{});
    const UIVertex shade[] = {{{x0 - 40, 350, 0}, {0, 0}, {0, 0, 0, 0.3f}},
                              {{x0 + 400, 350, 0}, {1, 0}, {0, 0, 0, 0.3f}},
                              {{x0 + 400, 500, 0}, {1, 1}, {0, 0, 0, 0.3f}},
                              {{x0 - 40, 500, 0}, {0, 1}, {0, 0, 0, 0.3f}}};
    device->DrawUI(shade, UIDrawParams{});
    TextSettings settings;
    settings.size = 40;
    settings.rectWidth = 300;
    settings.rectHeight = 60;
    LayoutText(font, "Tap to play", settings, text);
    for (UIVertex& v : text.vertices) v.position = v.position + Vector3{x0 + 150, 420, 0};
    UIDrawParams p;
    p.shader = ShaderKind::Text;
    p.texture = font.SyncTexture(*device);
    device->DrawUI(text.vertices, p);
    device->EndFrame();
    Image image;
    EXPECT_TRUE(device->ReadPixels(image));
    window->SwapBuffers();
    return image;
  }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlesRenderDevice> device;
  MeshId box = 0;
  Font font;
  TextLayout text;
};

// Pixels of the right part of the window (UI over the clear colour) that differ.
int DifferentPixelsRight(const Image& a, const Image& b) {
  int bad = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = a.width * 55 / 100; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (std::size_t(y) * a.width + x) * 4 + c;
        if (a.rgba[i] != b.rgba[i]) {
          ++bad;
          break;
        }
      }
  return bad;
}

TEST_F(GlDevice, RenderScaleLeavesTheUIPixelIdentical) {
  const Image full = Frame(1.0f);
  EXPECT_EQ(device->LastFrameStats().postPasses, 0);
  for (float scale : {0.75f, 0.5f}) {
    SCOPED_TRACE(scale);
    const Image scaled = Frame(scale);
    ASSERT_EQ(scaled.width, full.width);
    EXPECT_EQ(device->LastFrameStats().offscreenTargets, 1);
    EXPECT_EQ(DifferentPixelsRight(full, scaled), 0);
    // The 3D view did change: the box is drawn at a lower resolution.
    EXPECT_NE(full.rgba, scaled.rgba);
  }
}

TEST_F(GlDevice, PixelCounterCountsEachFullScreenPass) {
  Frame(1.0f);
  device->CountPixelsNextFrame();
  Frame(1.0f);
  const long long direct = device->LastFrameStats().pixelsShaded;
  EXPECT_GT(direct, 0);
  EXPECT_EQ(Frame(1.0f).width, device->DrawableWidth());
  EXPECT_EQ(device->LastFrameStats().pixelsShaded, -1) << "only the asked-for frame counts";
  device->CountPixelsNextFrame();
  Frame(0.5f);
  const long long scaled = device->LastFrameStats().pixelsShaded;
  // The copy pass adds the whole window; the 3D view shrinks to a quarter.
  EXPECT_GT(scaled, (long long)device->DrawableWidth() * device->DrawableHeight());
}

}  // namespace
}  // namespace tv
