// The UI inside the render system's frame, with a real Camera as the event
// camera of a world-space canvas.
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "platform/backend/null/NullRenderDevice.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/graphics/RenderSystem.h"

namespace tv::test {
namespace {

// Runs the UI through a render system on a null device, then checks which part of the frame its
// geometry lands in and which canvases a touch can reach. The fixture rebuilds the UI system on
// top of the render system; tests load a scene with a camera, tick frames, and inspect the
// device's recorded queue or the pointer journal.
class RenderHooks : public UIFixture {
 protected:
  void SetUp() override {
    RegisterGraphicsComponents();
    UIFixture::SetUp();
    // The base SetUp built its UI system before a render system existed, so it is dropped and made
    // again after the install.
    ui.reset();
    renderSystem = RenderSystem::Install(world, device);
    ui = std::make_unique<UISystem>(world);  // takes the render system's device
  }
  void TearDown() override {
    // The base teardown destroys the UI system, which therefore goes before the render system
    // whose device it uses.
    UIFixture::TearDown();
    renderSystem.reset();
  }
  NullRenderDevice device{1280, 720};
  std::unique_ptr<RenderSystem> renderSystem;
};

TEST_F(RenderHooks, WorldCanvasInTheCameraPassAndHudInTheOverlay) {
  Load("camera.scene.json");
  Frame();
  const RenderQueue& q = device.Queue();
  ASSERT_EQ(q.Passes().size(), 1u);
  EXPECT_EQ(q.Passes()[0].worldUI.Count(), 1u);
  ASSERT_EQ(q.ScreenUIBatches().size(), 1u);
  // The pause button sits in the upper-right corner of the screen.
  const UIVertex& tr = q.UIVertices()[q.ScreenUIBatches()[0].firstVertex + 1];
  // Screen y grows upward here, so the upper-right corner is (1280, 720).
  EXPECT_FLOAT_EQ(tr.position.x, 1280);
  EXPECT_FLOAT_EQ(tr.position.y, 720);
}

struct CamCase {
  const char* name;
  bool cameraEnabled;
  std::vector<std::string> journal;
};

class RealCameraHits : public RenderHooks, public ::testing::WithParamInterface<CamCase> {};

TEST_P(RealCameraHits, OnlyWhileTheCameraIsEnabled) {
  Load("camera.scene.json");
  Get<Camera>("MainCam")->SetEnabled(GetParam().cameraEnabled);
  // The first touch, at the screen centre, reaches the world-space cell through the camera; the
  // second lands on the overlay's pause button, which needs no camera and so is journalled in both
  // rows.
  for (auto [x, y] : {std::pair{640.f, 360.f}, std::pair{1250.f, 690.f}}) {
    Touch(0, TouchPhase::Began, x, y);
    Frame();
    Touch(0, TouchPhase::Ended, x, y);
    Frame();
  }
  EXPECT_EQ(UIJournal(), GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(Table, RealCameraHits,
                         ::testing::Values(CamCase{"Enabled", true, {"Cell.Down<Cell>", "Pause.Down<Pause>"}},
                                           CamCase{"Disabled", false, {"Pause.Down<Pause>"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::test
