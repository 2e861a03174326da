/*
 * Records frames on the null device and inspects the queue, the frame plan and the statistics they
 * leave behind, all without a GPU. A frame runs from BeginFrame through SetCamera and the draws to
 * EndFrame; each SetCamera opens a pass that owns the commands after it. The fixture's RecordFrame
 * provides one mixed frame that several tests share, so changing it shifts their expected counts.
 * Other tests cover resource lifetime, bad input, allocation-free recording and the null window's
 * event queue.
 */
#include "platform/backend/null/NullRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/null/NullWindow.h"
#include "platform/base/Log.h"
#include "platform/render/MeshGen.h"
#include "support/AllocationCounter.h"

namespace tv {
namespace {

class NullDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running with an unusable mesh.
    cube = device.CreateMesh(MakeBox({1, 1, 1}));
    ASSERT_NE(cube, 0u);
    // With the eye at z = -10 looking down +z, an object's view depth is its z plus 10.
    camera.view = Matrix4::ViewFromPose({0, 0, -10}, Quaternion::Identity());
    camera.projection = Matrix4::Perspective(60, 16.0f / 9.0f, 0.1f, 100);
  }
  MaterialParams Transparent() {
    MaterialParams m;
    m.shader = ShaderKind::Transparent;
    m.color.a = 0.5f;
    return m;
  }
  // A typical frame: opaque and transparent meshes, lines, UI quads and text.
  void RecordFrame() {
    device.BeginFrame({0, 0, 0, 1});
    device.SetCamera(camera);
    device.DrawMesh(cube, MaterialParams{}, Matrix4::Translate({0, 0, 0}));
    // The transparent cubes are submitted at z = 5, 20 and 10, deliberately out of order, so that
    // the sorting test has something to reorder.
    device.DrawMesh(cube, Transparent(), Matrix4::Translate({0, 0, 5}));
    device.DrawMesh(cube, Transparent(), Matrix4::Translate({0, 0, 20}));
    device.DrawMesh(cube, Transparent(), Matrix4::Translate({1, 0, 10}));
    device.DrawMesh(cube, MaterialParams{}, Matrix4::Translate({0, 0, -30}));  // behind: culled
    device.DrawLine({-1, 0, 0}, {1, 0, 0}, 0.1f, {1, 1, 0, 1});
    const LineVertex pairs[] = {{{0, 0, 0}, {1, 1, 1, 1}}, {{0, 1, 0}, {1, 1, 1, 1}}, {{5, 5, 5}, {1, 1, 1, 1}}};
    device.DrawLines(pairs);
    UIVertex quad[4];
    UIDrawParams ui;
    device.DrawUI(quad, ui);
    device.DrawUI(quad, ui);  // same params: merges
    UIDrawParams text;
    text.shader = ShaderKind::Text;
    // A different shader and texture end the merged batch, so this quad starts a second one.
    text.texture = 7;
    device.DrawUI(quad, text);
    device.EndFrame();
  }
  NullRenderDevice device{1280, 720};
  MeshId cube = 0;
  CameraParams camera;
};

TEST_F(NullDeviceTest, RecordsAFrame) {
  RecordFrame();
  const RenderQueue& q = device.Queue();
  ASSERT_EQ(q.Passes().size(), 1u);
  const CameraPass& pass = q.Passes()[0];
  EXPECT_EQ(pass.opaque.Count(), 1u);
  EXPECT_EQ(pass.transparent.Count(), 3u);
  // One thick line is a quad drawn as two triangles, hence six vertices.
  EXPECT_EQ(pass.thickLines.Count(), 6u);
  EXPECT_EQ(pass.thinLines.Count(), 2u);  // the odd point is dropped
  EXPECT_EQ(q.ScreenUIBatches().size(), 2u);
  // The two quads with equal parameters share one batch: 2 * 4 vertices.
  EXPECT_EQ(q.ScreenUIBatches()[0].vertexCount, 8u);
  // The fixture sets only the view and projection, so the position has to be recovered from the
  // view matrix.
  EXPECT_NEAR(pass.position.z, -10.0f, 1e-4f);

  const FrameStats& s = device.LastFrameStats();
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.cameras, 1);
  // 4 meshes + thin lines + thick lines + 2 UI batches; no full-screen pass.
  EXPECT_EQ(s.drawCalls, 8);
  // Four boxes of 12 triangles, 2 for the thick line and 2 for each of the three UI quads give 56.
  // Thin lines add none.
  EXPECT_EQ(s.triangles, 4 * 12 + 2 + 2 * 3);
}

// A frame not drawn is still recorded and planned, but nothing reaches the
// backend.
TEST_F(NullDeviceTest, AFrameNotDrawnIsRecordedButNotSubmitted) {
  device.SetDrawing(false);
  RecordFrame();
  EXPECT_EQ(device.FramesSubmitted(), 0);
  EXPECT_EQ(device.Queue().Passes().size(), 1u);
  // The camera count comes from recording, while the draw calls belong to submission and stay at
  // zero.
  EXPECT_EQ(device.LastFrameStats().cameras, 1);
  EXPECT_EQ(device.LastFrameStats().drawCalls, 0);
  device.SetDrawing(true);
  RecordFrame();
  // The skipped frame is not made up for later; only this one is counted.
  EXPECT_EQ(device.FramesSubmitted(), 1);
  EXPECT_EQ(device.LastFrameStats().drawCalls, 8);
}

// The full-screen passes and offscreen targets are paid for only while an
// effect needs them: depth of field with an aperture, or a render scale.
TEST_F(NullDeviceTest, PostPassOnlyWhileAnEffectIsActive) {
  struct Case {
    const char* name;
    float aperture;
    float renderScale;
    bool camera;
    int postPasses, targets;
  };
  // Depth of field takes two passes, with or without a reduced render scale: the last row shows
  // that the composite leaves no extra copy to do. Without a camera there is no scene to process,
  // so even an open aperture costs nothing.
  const Case cases[] = {
      {"no effect", 0.0f, 1.0f, true, 0, 0},
      {"aperture > 0: half-resolution blur and composite", 0.6f, 1.0f, true, 2, 2},
      {"aperture > 0 but no camera drew", 0.6f, 1.0f, false, 0, 0},
      {"render scale 75 %: one copy onto the window", 0.0f, 0.75f, true, 1, 1},
      {"render scale and depth of field", 0.3f, 0.5f, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DepthOfFieldParams dof;
    dof.aperture = c.aperture;
    // Both settings stay on the device between frames, so every case sets both before beginning
    // its frame.
    device.SetDepthOfField(dof);
    device.SetRenderScale(c.renderScale);
    device.BeginFrame({0, 0, 0, 1});
    if (c.camera) {
      device.SetCamera(camera);
      device.DrawMesh(cube, MaterialParams{}, Matrix4::Identity());
    }
    device.EndFrame();
    const FrameStats& s = device.LastFrameStats();
    EXPECT_EQ(s.postPasses, c.postPasses);
    EXPECT_EQ(s.offscreenTargets, c.targets);
    // Full-screen passes are counted on top of the draws the queue itself expects.
    EXPECT_EQ(s.drawCalls, device.Queue().ExpectedDrawCalls() + c.postPasses);
    // Planning the finished queue again must agree with the statistics of the frame just ended.
    const RenderDevice::FramePlan plan = device.PlanFrame(device.Queue());
    EXPECT_EQ(plan.offscreen, c.postPasses > 0);
    // Adding 0.5 rounds to the nearest pixel: 1280 * 0.75 gives 960.
    EXPECT_EQ(plan.sceneWidth, int(1280 * c.renderScale + 0.5f));
    if (plan.depthOfField) {
      // Half the scene width, rounded up so that an odd width does not lose its last column: 640
      // gives 320.
      EXPECT_EQ(plan.blurWidth, (plan.sceneWidth + 1) / 2);
    }
  }
}

TEST_F(NullDeviceTest, LiveCountsFollowCreationAndDestruction) {
  // Counts are compared with a baseline because the fixture's cube is already alive.
  const int meshes = device.LiveMeshCount(), textures = device.LiveTextureCount();
  const MeshId extra = device.CreateMesh(MakeBox({2, 1, 1}));
  const TextureId texture = device.CreateTexture(2, 2, TextureFormat::RGBA8, nullptr);
  EXPECT_EQ(device.LiveMeshCount(), meshes + 1);
  EXPECT_EQ(device.LiveTextureCount(), textures + 1);
  device.DestroyMesh(extra);
  // Destroying the same mesh twice must not lower the count a second time.
  device.DestroyMesh(extra);
  device.DestroyTexture(texture);
  EXPECT_EQ(device.LiveMeshCount(), meshes);
  EXPECT_EQ(device.LiveTextureCount(), textures);
}

TEST_F(NullDeviceTest, RenderScaleIsClamped) {
  // The accepted range is 0.25 to 1, and NaN ends at full scale instead of spreading into the
  // target sizes.
  device.SetRenderScale(0.1f);
  EXPECT_FLOAT_EQ(device.RenderScale(), 0.25f);
  device.SetRenderScale(3.0f);
  EXPECT_FLOAT_EQ(device.RenderScale(), 1.0f);
  device.SetRenderScale(std::nanf(""));
  EXPECT_FLOAT_EQ(device.RenderScale(), 1.0f);
}

TEST_F(NullDeviceTest, OpaquesAreSortedFrontToBack) {
  device.BeginFrame({0, 0, 0, 1});
  device.SetCamera(camera);
  // The view depths are 30, 10, 50, 10 and 15, so the sorted order is 10, 10, 15, 30, 50.
  for (float z : {20.0f, 0.0f, 40.0f, 0.0f, 5.0f}) device.DrawMesh(cube, MaterialParams{}, Matrix4::Translate({0, 0, z}));
  device.EndFrame();
  const auto& o = device.Queue().Opaque();
  ASSERT_EQ(o.size(), 5u);
  for (std::size_t i = 1; i < o.size(); ++i) EXPECT_LE(o[i - 1].viewDepth, o[i].viewDepth);
  // The two cubes at z = 0 tie on depth. Falling back to submission order keeps the result the
  // same from frame to frame.
  EXPECT_LT(o[0].order, o[1].order) << "equal depths keep submission order";
}

TEST_F(NullDeviceTest, TransparentsAreSortedBackToFront) {
  RecordFrame();
  const auto& t = device.Queue().Transparent();
  ASSERT_EQ(t.size(), 3u);
  // Blending needs the farthest surface first, so the cubes come out at z = 20, 10, 5.
  EXPECT_GT(t[0].viewDepth, t[1].viewDepth);
  EXPECT_GT(t[1].viewDepth, t[2].viewDepth);
  EXPECT_FLOAT_EQ(t[0].model.GetPosition().z, 20.0f);
  EXPECT_FLOAT_EQ(t[2].model.GetPosition().z, 5.0f);
}

TEST_F(NullDeviceTest, SeeThroughColourCountsAsTransparent) {
  MaterialParams faded;
  // The shader is left at its default; the tint's alpha alone must move the draw to the blended
  // list.
  faded.tint.a = 0.5f;
  EXPECT_TRUE(RenderQueue::IsTransparent(faded));
  EXPECT_FALSE(RenderQueue::IsTransparent(MaterialParams{}));
}

TEST_F(NullDeviceTest, CamerasKeepTheirOwnCommands) {
  device.BeginFrame({0, 0, 0, 1});
  device.SetCamera(camera);
  device.DrawMesh(cube, MaterialParams{}, Matrix4::Identity());
  const LineVertex pair[] = {{{0, 0, 0}, {}}, {{1, 0, 0}, {}}};
  device.DrawLines(pair);
  CameraParams second = camera;
  second.clear = ClearFlags::DepthOnly;
  // Everything recorded from here on belongs to the second pass. The counts differ between the
  // passes, so a command filed under the wrong camera would show.
  device.SetCamera(second);
  device.DrawMesh(cube, MaterialParams{}, Matrix4::Identity());
  device.DrawMesh(cube, MaterialParams{}, Matrix4::Translate({0.5f, 0, 0}));
  device.DrawLine({0, 0, 0}, {0, 1, 0}, 0.2f, {});
  device.EndFrame();
  const auto& passes = device.Queue().Passes();
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].opaque.Count(), 1u);
  EXPECT_EQ(passes[1].opaque.Count(), 2u);
  EXPECT_EQ(passes[0].thinLines.Count(), 2u);
  EXPECT_EQ(passes[0].thickLines.Count(), 0u);
  EXPECT_EQ(passes[1].thinLines.Count(), 0u);
  EXPECT_EQ(passes[1].thickLines.Count(), 6u);
  EXPECT_EQ(passes[1].camera.clear, ClearFlags::DepthOnly);
}

TEST_F(NullDeviceTest, WorldUIDoesNotMergeAcrossCameras) {
  UIVertex quad[4];
  UIDrawParams world;
  world.space = UISpace::World;
  device.BeginFrame({0, 0, 0, 1});
  device.SetCamera(camera);
  device.DrawUI(quad, world);
  // Setting an identical camera still opens a new pass. Merging the two quads would move the
  // second one into the first pass.
  device.SetCamera(camera);
  device.DrawUI(quad, world);
  device.EndFrame();
  ASSERT_EQ(device.Queue().WorldUIBatches().size(), 2u);
  EXPECT_EQ(device.Queue().Passes()[1].worldUI.Count(), 1u);
}

TEST_F(NullDeviceTest, ThickLineFacesTheCamera) {
  device.BeginFrame({0, 0, 0, 1});
  device.SetCamera(camera);
  device.DrawLine({-1, 0, 0}, {1, 0, 0}, 0.5f, {});
  device.EndFrame();
  const auto& v = device.Queue().LineVertices();
  ASSERT_EQ(v.size(), 6u);
  // Seen from -z, the quad spreads along y by half the width each side.
  for (const LineVertex& p : v) {
    EXPECT_NEAR(std::fabs(p.position.y), 0.25f, 1e-4f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
  }
}

TEST_F(NullDeviceTest, SteadyFramesAllocateNothing) {
  if (!test::AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  // The warm-up frames let the buffers grow to the size this frame needs; the counter starts only
  // after that, so ten more frames have to reuse them.
  for (int i = 0; i < 3; ++i) RecordFrame();
  test::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) RecordFrame();
  EXPECT_EQ(counter.Count(), 0u);
}

TEST_F(NullDeviceTest, BadInputIsLoggedAndSkipped) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  MeshData broken = MakeQuad(1, 1);
  broken.indices[0] = 1000;
  // A rejected mesh gets id 0, the value that stands for no mesh, and leaves one log line.
  EXPECT_EQ(device.CreateMesh(broken), 0u);
  EXPECT_EQ(lines.size(), 1u);

  device.DestroyMesh(cube);
  device.DestroyMesh(cube);  // twice: nothing happens
  device.DestroyMesh(0);
  EXPECT_FALSE(device.IsMesh(cube));
  // Cleared so that the check after the loop counts only complaints about drawing.
  lines.clear();
  for (int i = 0; i < 3; ++i) {
    device.BeginFrame({0, 0, 0, 1});
    device.SetCamera(camera);
    // Drawing a destroyed mesh and an id that was never created must both leave the queue empty.
    device.DrawMesh(cube, MaterialParams{}, Matrix4::Identity());
    device.DrawMesh(12345, MaterialParams{}, Matrix4::Identity());
    device.EndFrame();
  }
  log::SetCapture(nullptr);
  EXPECT_EQ(device.Queue().Opaque().size(), 0u);
  // Zero lines are accepted as well, because an earlier test in the same process may already have
  // used up the single message.
  EXPECT_LE(lines.size(), 1u);  // once per process, not per draw

  EXPECT_EQ(device.CreateTexture(0, 5, TextureFormat::RGBA8, nullptr), 0u);
  // A side of 100000 is over the device's size limit and is refused just like a zero side.
  EXPECT_EQ(device.CreateTexture(100000, 5, TextureFormat::RGBA8, nullptr), 0u);
  EXPECT_FALSE(device.UpdateTexture(99, nullptr));
}

TEST_F(NullDeviceTest, DrawsOutsideAFrameAreIgnored) {
  device.DrawMesh(cube, MaterialParams{}, Matrix4::Identity());
  // Ending a frame that was never begun must not count as a submission.
  device.EndFrame();
  EXPECT_EQ(device.FramesSubmitted(), 0);
  device.BeginFrame({0, 0, 0, 1});
  device.DrawMesh(cube, MaterialParams{}, Matrix4::Identity());  // no camera yet
  device.EndFrame();
  // A frame without a camera is still submitted, but its draw is dropped because no pass exists to
  // hold it.
  EXPECT_EQ(device.FramesSubmitted(), 1);
  EXPECT_EQ(device.Queue().Opaque().size(), 0u);
  EXPECT_EQ(device.LastFrameStats().drawCalls, 0);
}

TEST(NullWindow, ReportsSizeChangesAndInjectedEvents) {
  // The third argument is the pixel density: 800 * 2 = 1600 drawable pixels.
  NullWindow window(800, 600, 2.0f);
  EXPECT_FALSE(window.HasGlContext());
  EXPECT_EQ(window.Metrics().drawableWidth, 1600);
  EXPECT_TRUE(window.PollEvents().empty());
  // The resize is queued as an event, so it comes out ahead of the tap injected after it.
  window.SetSize(1024, 768);
  WindowEvent tap;
  tap.type = WindowEventType::FingerDown;
  tap.fingerId = 3;
  window.Inject(tap);
  const auto& events = window.PollEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, WindowEventType::Resized);
  EXPECT_EQ(events[0].width, 1024);
  EXPECT_EQ(events[1].fingerId, 3);
  // Polling hands out each event once, so a second poll finds nothing.
  EXPECT_TRUE(window.PollEvents().empty());
  window.SetKeepAwake(true);
  EXPECT_TRUE(window.KeepAwake());
}

}  // namespace
}  // namespace tv
