/*
 * Ticks a world against a null render device and reads back what the frame left there: camera
 * passes, draw commands, line vertices, UI batches, fog, light and counters. The fixture installs
 * a render system on the world, so drawing happens inside the tick and the tests call the renderer
 * directly only where the tick itself would disturb a measurement. Scenes are either the demo file
 * or a few objects built in code. Components are changed between frames, and the next frame's
 * queue must show the change. Counters of uploads and log lines are checked after several frames,
 * to prove that work is done once and then reused.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/AllocationCounter.h"
#include "GraphicsTestUtil.h"
#include "platform/engine/SceneLoader.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"

using namespace tv;

namespace {

class Rendering : public test::GraphicsTest {
 protected:
  void SetUp() override {
    test::GraphicsTest::SetUp();
    // Install returns null when the world already has a system. A fatal failure in SetUp makes
    // gtest skip the test body, so the tests can use the pointer unchecked.
    system = RenderSystem::Install(world, device);
    ASSERT_NE(system, nullptr);
  }
  void TearDown() override {
    // The system goes first, while the world and the device it was installed on still exist. For
    // tests that have already reset it, this does nothing.
    system.reset();
    test::GraphicsTest::TearDown();
  }
  SceneHandle LoadDemo() {
    const Result<SceneHandle> s = world.sceneManager().LoadSceneFileNow(test::kGraphicsScenes + "/demo.scene.json", "demo", -1);
    // EXPECT rather than ASSERT, because the ASSERT macros need a function returning void. After a
    // failed load the test goes on with an empty handle.
    EXPECT_TRUE(s.ok()) << s.error();
    return s.value_or(SceneHandle{});
  }
  Camera& MakeCamera(const std::string& name, Vector3 pos, float depth = 0) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(pos);
    Camera& cam = go.AddComponent<Camera>();
    cam.depth = depth;
    return cam;
  }
  // The mesh filter keeps its defaults, so boxes made here share one mesh source. Each box gets a
  // material of its own in slot 0, so recolouring one leaves the others alone.
  MeshRenderer& MakeBox(const std::string& name, Vector3 pos, Color color = Color::White()) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(pos);
    go.AddComponent<MeshFilter>();
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>(name);
    m->SetColor("_Color", color);
    r.SetSharedMaterial(0, m);
    return r;
  }
  // The queue describes the last frame drawn, so passes and vertices have to be fetched again
  // after each Frame().
  const RenderQueue& Q() const { return device.Queue(); }
  void Frame() { world.Tick(1.0f / 60.0f); }

  // Declared before the system, so that it is destroyed after it. The system refers to this device
  // and releases its meshes through it.
  NullRenderDevice device{1280, 720};
  std::unique_ptr<RenderSystem> system;
};

TEST_F(Rendering, DemoSceneDrawsItsMeshesLinesAndParticles) {
  LoadDemo();
  Frame();
  ASSERT_EQ(device.FramesSubmitted(), 1);
  ASSERT_EQ(Q().Passes().size(), 1u);
  const CameraPass& pass = Q().Passes()[0];
  EXPECT_EQ(pass.camera.clearColor, (Color{0.55f, 0.6f, 0.66f, 1}));
  // Ground, Block A, Block B, Pillar; the block behind the camera is culled.
  EXPECT_EQ(Q().Opaque().size(), 4u);
  // Culled renderers are counted apart from the draws: the four commands above and this one make
  // five renderers handled in the frame.
  EXPECT_EQ(Q().CulledCount(), 1);
  EXPECT_EQ(system->UploadedMeshCount(), 4) << "plane, bevelled box, box (shared by two), cylinder";
  // A segment with width takes six vertices, so two segments give 12. Lines of zero width go to
  // the thin list instead, which has to stay empty here.
  EXPECT_EQ(pass.thickLines.Count(), 2u * 6u) << "two segments";
  EXPECT_EQ(pass.thinLines.Count(), 0u);
  ASSERT_EQ(Q().WorldUIBatches().size(), 1u);
  // 24 particles with four corners each give 96 vertices, all in a single batch.
  EXPECT_EQ(Q().WorldUIBatches()[0].vertexCount, 24u * 4u) << "one camera-facing quad per dust particle";
  EXPECT_EQ(Q().WorldUIBatches()[0].params.space, UISpace::World);

  const Color stone{0.62f, 0.6f, 0.56f, 1}, dark{0.36f, 0.35f, 0.33f, 1};
  int stones = 0, darks = 0, pillars = 0;
  // Commands are recognised by colour and emission, so the check does not depend on the order of
  // the queue. The totals 2 + 1 + 1 match the four opaque draws.
  for (const auto& c : Q().Opaque()) {
    EXPECT_EQ(c.material.shader, ShaderKind::Lit);
    if (c.material.color == stone) ++stones;
    if (c.material.color == dark) ++darks;
    if (c.material.emission == (Color{16 / 255.0f, 16 / 255.0f, 16 / 255.0f, 1})) ++pillars;
  }
  EXPECT_EQ(stones, 2);
  EXPECT_EQ(darks, 1);
  EXPECT_EQ(pillars, 1);

  EXPECT_TRUE(device.Fog().enabled);
  EXPECT_EQ(device.Fog().start, 8.0f);
  EXPECT_EQ(device.Fog().end, 40.0f);
  EXPECT_FLOAT_EQ(device.Light().intensity, 1.1f);
  const Vector3 sunForward = world.FindObject("Sun")->transform().forward();
  // The direction is computed from a rotation, so it is compared by distance with a small
  // tolerance and not for equality.
  EXPECT_NEAR(Vector3::Distance(device.Light().direction, sunForward), 0.0f, 1e-5f);
  EXPECT_EQ(device.DepthOfField().aperture, 0.0f);
  // gtest evaluates the streamed message only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(Rendering, DemoSceneDumpsWithMaterialPathsAndInlineMaterials) {
  LoadDemo();
  // A material loaded from a file is dumped as its path, while one written inside the scene is
  // dumped in full, so its name must appear in the text.
  const ojson dump = DumpObject(*world.FindObject("Blocks"));
  const std::string text = dump.dump();
  EXPECT_NE(text.find("\"materials/stone.mat.json\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"pillar\""), std::string::npos) << "inline materials dump as objects";
  const ojson dust = DumpObject(*world.FindObject("Dust"));
  // A lifetime given as a range is dumped as a pair of minimum and maximum.
  EXPECT_NE(dust.dump().find("\"startLifetime\":[1.5,2.5]"), std::string::npos) << dust.dump();
}

TEST_F(Rendering, MeshesAreUploadedOncePerSource) {
  MakeCamera("Cam", {0, 0, -5});
  MeshRenderer& a = MakeBox("A", {-1, 0, 0});
  MakeBox("B", {1, 0, 0});
  // Several frames are run so that an upload repeated per frame would push the count above 1.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(system->UploadedMeshCount(), 1);
  EXPECT_EQ(device.LiveMeshes(), 1);
  ASSERT_EQ(Q().Opaque().size(), 2u);
  EXPECT_EQ(Q().Opaque()[0].mesh, Q().Opaque()[1].mesh);

  // The size is part of what identifies a mesh source. The old mesh stays in the cache: the count
  // goes from 1 to 2 here and remains 2 when the size is set back.
  a.GetComponent<MeshFilter>()->size = {2, 2, 2};
  Frame();
  EXPECT_EQ(system->UploadedMeshCount(), 2) << "a changed source is a new mesh";
  EXPECT_NE(Q().Opaque()[0].mesh, Q().Opaque()[1].mesh);
  a.GetComponent<MeshFilter>()->size = {1, 1, 1};
  Frame();
  EXPECT_EQ(system->UploadedMeshCount(), 2) << "and going back reuses the first";

  // Reset by hand, to look at the device while it still exists. The later reset in TearDown then
  // finds an empty pointer.
  system.reset();
  EXPECT_EQ(device.LiveMeshes(), 0) << "released with the system";
}

// What is drawn, case by case: each case changes one thing of a two-box
// scene in front of a camera.
struct DrawCase {
  const char* name;
  // Runs after the scene is built and before its only frame.
  std::function<void(MeshRenderer& a, MeshRenderer& b, Camera& cam)> change;
  int drawn;
  // Counts renderers that were considered but lay outside the view. Disabled or inactive ones are
  // in neither number, so drawn plus culled can be less than 2.
  int culled;
};

class DrawnOrNot : public Rendering, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawnOrNot, OnlyEnabledVisibleRenderersOfActiveObjects) {
  Camera& cam = MakeCamera("Cam", {0, 0, -5});
  MeshRenderer& a = MakeBox("A", {-1, 0, 0});
  MeshRenderer& b = MakeBox("B", {1, 0, 0});
  // Unchanged, the camera at z = -5 looks along +z and sees both boxes, so any difference in the
  // counts comes from the case.
  GetParam().change(a, b, cam);
  Frame();
  EXPECT_EQ(int(Q().Opaque().size()), GetParam().drawn);
  EXPECT_EQ(Q().CulledCount(), GetParam().culled);
}

// Cases that move something out of view keep the sum at 2, such as 1 drawn and 1 culled. Cases
// that switch something off lower the sum: a disabled renderer gives 1 and 0, a disabled camera 0
// and 0.
const std::vector<DrawCase> kDrawCases = {
    {"Both", [](MeshRenderer&, MeshRenderer&, Camera&) {}, 2, 0},
    {"DisabledRenderer", [](MeshRenderer& a, MeshRenderer&, Camera&) { a.SetEnabled(false); }, 1, 0},
    {"InactiveObject", [](MeshRenderer& a, MeshRenderer&, Camera&) { a.gameObject().SetActive(false); }, 1, 0},
    {"InactiveParent",
     [](MeshRenderer& a, MeshRenderer& b, Camera&) {
       // The lambdas capture nothing, so the world is reached through World::Current(). Both boxes
       // stay active themselves; only their parent is switched off, and that must be enough to
       // hide them.
       GameObject& group = World::Current().CreateObject("Group");
       a.transform().SetParent(&group.transform());
       b.transform().SetParent(&group.transform());
       group.SetActive(false);
     },
     0, 0},
    {"BehindTheCamera", [](MeshRenderer& a, MeshRenderer&, Camera&) { a.transform().SetPosition({0, 0, -20}); }, 1, 1},
    {"BeyondTheFarPlane",
     [](MeshRenderer& a, MeshRenderer&, Camera& cam) {
       // From z = -5 the view now ends at z = 45. The box at z = 200 is 205 units away, while the
       // other one is still in range.
       cam.farClipPlane = 50;
       a.transform().SetPosition({0, 0, 200});
     },
     1, 1},
    {"FarOffToTheSide", [](MeshRenderer& a, MeshRenderer&, Camera&) { a.transform().SetPosition({100, 0, 0}); }, 1, 1},
    {"CameraTurnedAway", [](MeshRenderer&, MeshRenderer&, Camera& cam) { cam.transform().SetEulerAngles({0, 180, 0}); }, 0, 2},
    {"NoMaterialDrawsMagenta",
     [](MeshRenderer& a, MeshRenderer&, Camera&) { a.SetSharedMaterials({}); }, 2, 0},
    {"RendererWithoutFilterDrawsNothing",
     [](MeshRenderer&, MeshRenderer&, Camera&) { World::Current().CreateObject("Bare").AddComponent<MeshRenderer>(); },
     2, 0},
    {"DisabledCameraDrawsNothing", [](MeshRenderer&, MeshRenderer&, Camera& cam) { cam.SetEnabled(false); }, 0, 0},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DrawnOrNot, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rendering, EmptyAndMissingSlotsDrawMagenta) {
  MakeCamera("Cam", {0, 0, -5});
  MeshRenderer& a = MakeBox("A", {0, 0, 0});
  // No slots at all. The second half of the test has one slot holding null, and both must fall
  // back to the same magenta, so that a missing material is visible instead of the mesh vanishing.
  a.SetSharedMaterials({});
  Frame();
  ASSERT_EQ(Q().Opaque().size(), 1u);
  EXPECT_EQ(Q().Opaque()[0].material.color, (Color{1, 0, 1, 1}));
  a.SetSharedMaterials({nullptr});
  Frame();
  ASSERT_EQ(Q().Opaque().size(), 1u);
  EXPECT_EQ(Q().Opaque()[0].material.color, (Color{1, 0, 1, 1}));
}

TEST_F(Rendering, OwnCopiesDrawTheirOwnColour) {
  MakeCamera("Cam", {0, 0, -5});
  auto shared = std::make_shared<Material>("shared");
  shared->SetColor("_Color", Color::White());
  MeshRenderer& a = MakeBox("A", {-1, 0, 0});
  MeshRenderer& b = MakeBox("B", {1, 0, 0});
  a.SetSharedMaterial(0, shared);
  b.SetSharedMaterial(0, shared);
  // Setting the colour through the renderer, not through the material, gives this renderer its own
  // copy. The shared material stays white, which the other box proves.
  a.SetColor(0, "_Color", Color::Red());
  Frame();
  ASSERT_EQ(Q().Opaque().size(), 2u);
  EXPECT_EQ(Q().Opaque()[0].material.color, Color::Red());
  EXPECT_EQ(Q().Opaque()[1].material.color, Color::White());
}

// The cameras are created out of order, with depths 5, -1, 0 and 0. Sorted they come out as blue
// (-1), green (0), yellow (0), red (5), the two equal depths keeping their order of creation.
TEST_F(Rendering, CamerasDrawInDepthOrder) {
  Camera& top = MakeCamera("Top", {0, 0, -5}, 5);
  top.clearColor = Color::Red();
  top.clearFlags = ClearFlags::DepthOnly;
  Camera& base = MakeCamera("Base", {0, 0, -5}, -1);
  base.clearColor = Color::Blue();
  Camera& middle = MakeCamera("Middle", {0, 0, -5}, 0);
  middle.clearColor = Color::Green();
  middle.rect = {0.5f, 0, 0.5f, 1};
  Camera& tie = MakeCamera("Tie", {0, 0, -5}, 0);
  tie.clearColor = Color::Yellow();
  MakeBox("A", {0, 0, 0});
  Frame();
  ASSERT_EQ(Q().Passes().size(), 4u);
  EXPECT_EQ(Q().ClearColor(), Color::Blue()) << "the frame clears with the first camera's colour";
  const std::vector<Color> order{Color::Blue(), Color::Green(), Color::Yellow(), Color::Red()};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(Q().Passes()[i].camera.clearColor, order[i]) << i;
    EXPECT_EQ(Q().Passes()[i].opaque.Count(), 1u) << "every camera draws the scene";
    // The system's camera list runs parallel to the passes: entry i is the camera that produced
    // pass i.
    EXPECT_EQ(system->LastFrameCameras()[i].Get()->clearColor, order[i]);
  }
  EXPECT_EQ(Q().Passes()[1].camera.viewport.x, 0.5f);
  EXPECT_EQ(Q().Passes()[3].camera.clear, ClearFlags::DepthOnly);

  // 10 is now above the 5 of the red camera, so the former first pass becomes the last.
  base.depth = 10;
  Frame();
  EXPECT_EQ(Q().Passes().back().camera.clearColor, Color::Blue()) << "depth is read every frame";
}

TEST_F(Rendering, DepthOfFieldOfTheLastCamera) {
  // Has no effect component. It becomes the last camera at the end of the test, when the other one
  // is disabled.
  Camera& player = MakeCamera("Player", {0, 0, -5}, 0);
  Camera& puzzle = MakeCamera("Puzzle", {0, 0, -5}, 1);
  DepthOfField& dof = puzzle.gameObject().AddComponent<DepthOfField>();
  dof.aperture = 0.6f;
  dof.focusDistance = 2;
  Frame();
  EXPECT_FLOAT_EQ(device.DepthOfField().aperture, 0.6f);
  EXPECT_FLOAT_EQ(device.DepthOfField().focusDistance, 2.0f);
  // An open aperture costs two extra passes. With aperture 0 both the passes and the offscreen
  // target must go away.
  EXPECT_EQ(device.LastFrameStats().postPasses, 2);
  dof.aperture = 0.25f;
  Frame();
  EXPECT_FLOAT_EQ(device.DepthOfField().aperture, 0.25f);
  dof.aperture = 0;
  Frame();
  EXPECT_EQ(device.LastFrameStats().postPasses, 0) << "an effect with aperture 0 costs no pass";
  EXPECT_EQ(device.LastFrameStats().offscreenTargets, 0);
  dof.aperture = 0.25f;
  // The aperture is still 0.25 here, so the zero read from the device shows that the enabled state
  // is respected, not just the value.
  dof.SetEnabled(false);
  Frame();
  EXPECT_EQ(device.DepthOfField().aperture, 0.0f);
  EXPECT_EQ(device.LastFrameStats().postPasses, 0);
  dof.SetEnabled(true);
  // The effect itself is on again, but its camera no longer draws, so the settings come from the
  // remaining camera.
  puzzle.SetEnabled(false);
  Frame();
  EXPECT_EQ(device.DepthOfField().aperture, 0.0f) << "the player camera has no effect";
  (void)player;
}

TEST_F(Rendering, NoLightOrFogGivesDefaults) {
  MakeCamera("Cam", {0, 0, -5});
  Frame();
  EXPECT_FALSE(device.Fog().enabled);
  // Compared with a default-constructed light, so the test holds whatever the default intensity
  // is.
  EXPECT_EQ(device.Light().intensity, DirectionalLight{}.intensity);
  GameObject& settings = world.CreateObject("Fog");
  settings.AddComponent<RenderSettings>().fog = true;
  Frame();
  EXPECT_TRUE(device.Fog().enabled);
  // The fog flag of the component stays true; disabling the component alone has to turn the fog
  // off in the next frame.
  settings.GetComponent<RenderSettings>()->SetEnabled(false);
  Frame();
  EXPECT_FALSE(device.Fog().enabled);
}

TEST_F(Rendering, LinesInWorldAndLocalSpace) {
  MakeCamera("Cam", {0, 0, -5});
  GameObject& go = world.CreateObject("Line");
  LineRenderer& line = go.AddComponent<LineRenderer>();
  line.positions = {{0, 0, 0}, {1, 0, 0}};
  // Zero width sends the line to the thin list, where a segment is just two vertices, each with
  // its own end colour.
  line.startWidth = line.endWidth = 0;
  line.startColor = Color::Red();
  line.endColor = Color::Blue();
  // Two units up, so the two modes differ: the first point is (0, 0, 0) in world space and (0, 2,
  // 0) in local space.
  go.transform().SetPosition({0, 2, 0});
  Frame();
  // Read only until the next frame; the later checks fetch the pass again.
  const CameraPass& p = Q().Passes()[0];
  ASSERT_EQ(p.thinLines.Count(), 2u);
  EXPECT_EQ(Q().LineVertices()[p.thinLines.begin].position, (Vector3{0, 0, 0})) << "world space ignores the transform";
  EXPECT_EQ(Q().LineVertices()[p.thinLines.begin].color, Color::Red());
  EXPECT_EQ(Q().LineVertices()[p.thinLines.begin + 1].color, Color::Blue());

  line.useWorldSpace = false;
  Frame();
  EXPECT_EQ(Q().LineVertices()[Q().Passes()[0].thinLines.begin].position, (Vector3{0, 2, 0}));

  line.positions = {{0, 0, 0}};
  Frame();
  EXPECT_EQ(Q().Passes()[0].thinLines.Count(), 0u) << "one point draws nothing";
  line.positions = {{0, 0, 0}, {1, 0, 0}};
  line.SetEnabled(false);
  Frame();
  EXPECT_EQ(Q().Passes()[0].thinLines.Count(), 0u);
}

TEST_F(Rendering, ParticleQuadsFaceTheCamera) {
  Camera& cam = MakeCamera("Cam", {0, 0, -5});
  // The turn exposes quads that ignore the camera. One aligned to the world axes would have an
  // edge (0.5, 0, 0), whose dot product with the forward axis is 0.5 * sin 30 = 0.25, far above
  // the tolerance.
  cam.transform().SetEulerAngles({0, 30, 0});
  GameObject& go = world.CreateObject("Dust");
  // Inactive while its fields are set, so the settings are complete before the particle system
  // comes to life.
  go.SetActive(false);
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.rateOverTime = 0;
  // With no steady rate, the burst of three at time 0 is the only source of particles. That fixes
  // the batch at 3 * 4 = 12 vertices.
  ps.bursts = {{0, 3}};
  ps.startSize = 0.5f;
  ps.startSpeed = 0.0f;
  ps.seed = 3;
  go.SetActive(true);
  ps.Play();
  Frame();
  ASSERT_EQ(Q().WorldUIBatches().size(), 1u);
  const UIBatch& batch = Q().WorldUIBatches()[0];
  ASSERT_EQ(batch.vertexCount, 12u);
  const Vector3 forward = cam.transform().forward();
  for (uint32_t q = 0; q < 3; ++q) {
    const UIVertex* v = &Q().UIVertices()[batch.firstVertex + q * 4];
    // Corners 1 and 3 are the neighbours of corner 0, so these are two edges of the quad. Both
    // must be as long as the start size and perpendicular to the view direction.
    const Vector3 across = v[1].position - v[0].position, up = v[3].position - v[0].position;
    EXPECT_NEAR(across.Magnitude(), 0.5f, 1e-4f);
    EXPECT_NEAR(up.Magnitude(), 0.5f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(across, forward), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(up, forward), 0.0f, 1e-4f);
  }
  ps.SetEnabled(false);
  Frame();
  EXPECT_TRUE(Q().WorldUIBatches().empty());
}

TEST_F(Rendering, HooksRunPerCameraAndOnceBeforeSubmission) {
  MakeCamera("First", {0, 0, -5}, 0);
  MakeCamera("Second", {0, 0, -5}, 1);
  // The hooks hold references to this local and stay installed when the body ends, so no frame may
  // run after that.
  std::vector<std::string> journal;
  // Added before the hook of order -5 but run after it: hooks of one stage are sorted by their
  // order number, not by when they were added.
  system->AddHook(RenderHookStage::Overlay, 10, [&](const RenderHookContext& c) {
    journal.push_back("overlay10");
    // The overlay stage belongs to no camera, so a hook there must not use this pointer.
    EXPECT_EQ(c.camera, nullptr);
    UIVertex quad[4] = {{{0, 0, 0}, {0, 0}}, {{10, 0, 0}, {1, 0}}, {{10, 10, 0}, {1, 1}}, {{0, 10, 0}, {0, 1}}};
    c.device.DrawUI(quad, UIDrawParams{});
  });
  const auto early = system->AddHook(RenderHookStage::Overlay, -5, [&](const RenderHookContext&) {
    journal.push_back("overlay-5");
  });
  system->AddHook(RenderHookStage::Camera, 0, [&](const RenderHookContext& c) {
    // A failed ASSERT leaves only this lambda, not the test, but it does prevent the null
    // dereference below.
    ASSERT_NE(c.camera, nullptr);
    journal.push_back("camera " + c.camera->gameObject().name);
    EXPECT_EQ(c.drawableWidth, 1280);
  });
  Frame();
  // Camera hooks run once per camera in depth order, and the overlay stage follows when all
  // cameras are done.
  const std::vector<std::string> expected{"camera First", "camera Second", "overlay-5", "overlay10"};
  EXPECT_EQ(journal, expected);
  ASSERT_EQ(Q().ScreenUIBatches().size(), 1u);
  EXPECT_EQ(Q().ScreenUIBatches()[0].vertexCount, 4u);

  journal.clear();
  system->RemoveHook(early);
  Frame();
  // Two camera entries and one overlay entry are left.
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal.back(), "overlay10");
}

TEST_F(Rendering, HooksMayAddAndRemoveHooksWhileRunning) {
  int selfRemoving = 0, added = 0;
  // Declared ahead and captured by reference, since the id is known only once AddHook has
  // returned, while the hook needs it when it runs.
  RenderSystem::HookId self = 0;
  self = system->AddHook(RenderHookStage::Overlay, 0, [&](const RenderHookContext&) {
    ++selfRemoving;
    // The hook keeps using its captures after removing itself, so the system has to keep a running
    // hook alive until it returns.
    system->RemoveHook(self);
    system->AddHook(RenderHookStage::Overlay, -1, [&](const RenderHookContext&) { ++added; });
  });
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(selfRemoving, 1);
  // The first frame adds the hook without running it, although its order -1 comes before the
  // running one. Frames two and three run it, which makes 2.
  EXPECT_EQ(added, 2) << "an added hook starts at the next stage";
}

TEST_F(Rendering, OverlayHooksRunWithoutAnyCamera) {
  int overlays = 0;
  system->AddHook(RenderHookStage::Overlay, 0, [&](const RenderHookContext&) { ++overlays; });
  Frame();
  EXPECT_EQ(overlays, 1);
  EXPECT_TRUE(Q().Passes().empty());
  // Without a camera there is no pass, yet the frame is still submitted, so overlays can appear on
  // an otherwise empty scene.
  EXPECT_EQ(device.FramesSubmitted(), 1);
}

TEST_F(Rendering, OneSystemPerWorldAndUninstall) {
  EXPECT_EQ(RenderSystem::For(world), system.get());
  // The refused second call returns null and logs a line; the first system remains the one
  // registered.
  EXPECT_EQ(RenderSystem::Install(world, device), nullptr);
  EXPECT_EQ(LinesContaining("already has a render system"), 1);
  system.reset();
  EXPECT_EQ(RenderSystem::For(world), nullptr);
  Frame();
  EXPECT_EQ(device.FramesSubmitted(), 0) << "the Render phase no longer draws";
}

TEST_F(Rendering, MissingTextureIsLoggedOnceAndDrawnMagenta) {
  MakeCamera("Cam", {0, 0, -5});
  MeshRenderer& a = MakeBox("A", {0, 0, 0});
  a.material(0)->SetTexture(test::kAssets + "/textures/no_such_texture.png");
  Frame();
  // The second frame would repeat the upload and the log line if the failure were not remembered.
  Frame();
  ASSERT_EQ(Q().Opaque().size(), 1u);
  // Some texture must be bound even though the file does not exist, so the fallback is an uploaded
  // texture and not an empty handle.
  EXPECT_NE(Q().Opaque()[0].material.texture, 0u);
  EXPECT_EQ(device.TextureUploads(), 1);
  EXPECT_EQ(LinesContaining("no_such_texture.png"), 1);
}

TEST_F(Rendering, MissingMeshFileDrawsABoxAndLogsOnce) {
  MakeCamera("Cam", {0, 0, -5});
  MeshRenderer& a = MakeBox("A", {0, 0, 0});
  // A filter of this kind takes its mesh from a path. When loading fails the renderer still draws,
  // and the failed load must not be tried and logged again in the second frame.
  a.GetComponent<MeshFilter>()->kind = MeshKind::File;
  a.GetComponent<MeshFilter>()->file = "models/none.obj";
  Frame();
  Frame();
  EXPECT_EQ(Q().Opaque().size(), 1u);
  EXPECT_EQ(LinesContaining("none.obj"), 1);
}

TEST_F(Rendering, SteadyFramesAllocateNothing) {
  if (!test::AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  LoadDemo();
  // Particles that never die, so every frame draws the same amount.
  auto* dust = world.FindObject("Dust")->GetComponent<ParticleSystem>();
  // Existing particles were given the demo's short lifetimes, so they are cleared before the long
  // one is set. Otherwise they would die during the test and change the amount drawn.
  dust->Stop();
  dust->Clear();
  dust->startLifetime = 1000.0f;
  dust->Play();
  // A second camera with an active effect brings further passes into the measured frames.
  MakeCamera("Second", {0, 3, -8}, 1).gameObject().AddComponent<DepthOfField>().aperture = 0.3f;
  system->AddHook(RenderHookStage::Overlay, 0, [](const RenderHookContext& c) {
    UIVertex quad[4] = {{{0, 0, 0}, {0, 0}}, {{10, 0, 0}, {1, 0}}, {{10, 10, 0}, {1, 1}}, {{0, 10, 0}, {0, 1}}};
    c.device.DrawUI(quad, UIDrawParams{});
  });
  // Warm-up frames, in which buffers may still grow and meshes and textures are uploaded.
  for (int i = 0; i < 3; ++i) Frame();
  {
    test::AllocationCounter probe;
    // Going through a volatile pointer keeps the compiler from removing the new and delete pair,
    // which would make the probe read zero and the real check below meaningless.
    std::vector<int>* volatile seen = new std::vector<int>(100);
    delete seen;
    ASSERT_GE(probe.Count(), 1u) << "the counter sees allocations";
  }
  test::AllocationCounter counter;
  // Calls the renderer directly and not through a tick, so allocations by other parts of the world
  // are not counted.
  for (int i = 0; i < 10; ++i) system->RenderFrame();
  EXPECT_EQ(counter.Count(), 0u);
  EXPECT_EQ(Q().Passes().size(), 2u);
}

}  // namespace
