/*
 * Checks how the main camera is chosen and how screen points map to world rays and back. The first
 * half builds small worlds from a table of lambdas and asks Camera::main() which object wins. The
 * second half places a camera from a pose table and compares rays with the camera's own transform,
 * so no expected vectors are written by hand. Each test gets a fresh world from the shared
 * fixture, and the pose tests replace the fixture's screen size before they create the camera.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GraphicsTestUtil.h"
#include "platform/graphics/Camera.h"

using namespace tv;

namespace {

class CameraBasics : public test::GraphicsTest {};

// The tag belongs to the object rather than the Camera component, so a case can have either one
// without the other. With a null parent the object is created without a parent transform.
// Returning the object lets a case chain on it to disable the camera or deactivate the object.
GameObject& MakeCamera(World& w, const std::string& name, bool tagged, Transform* parent = nullptr) {
  GameObject& go = w.CreateObject(name, parent);
  if (tagged) go.tag = Camera::MAIN_CAMERA_TAG;
  go.AddComponent<Camera>();
  return go;
}

struct MainCase {
  const char* name;
  std::function<void(World&)> build;
  const char* expected;  // object name, or "" for none
};

class CameraMain : public test::GraphicsTest, public ::testing::WithParamInterface<MainCase> {};

TEST_P(CameraMain, PicksTheFirstEnabledTaggedCameraOfAnActiveObject) {
  GetParam().build(world);
  Camera* cam = Camera::main();
  // The std::string wrapper makes this a test for empty text; on the raw pointer it would say
  // nothing about the contents.
  if (std::string(GetParam().expected).empty()) {
    EXPECT_EQ(cam, nullptr) << (cam ? cam->gameObject().name : "");
  } else {
    // ASSERT stops the test here, so the next line cannot dereference a null camera.
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().name, GetParam().expected);
  }
}

// Creation order matters in these cases: where two cameras qualify in one scene, the one made
// first is expected. The name field also becomes the test name, so GoogleTest needs it to be
// unique and made of letters, digits or underscores.
const std::vector<MainCase> kMainCases = {
    {"NoCamera", [](World&) {}, ""},
    {"TaggedCamera", [](World& w) { MakeCamera(w, "A", true); }, "A"},
    {"UntaggedOnly", [](World& w) { MakeCamera(w, "A", false); }, ""},
    {"UntaggedBeforeTagged",
     [](World& w) {
       MakeCamera(w, "Backdrop", false);
       MakeCamera(w, "Player", true);
     },
     "Player"},
    {"FirstOfTwoTagged",
     [](World& w) {
       MakeCamera(w, "First", true);
       MakeCamera(w, "Second", true);
     },
     "First"},
    {"DisabledCameraSkipped",
     [](World& w) {
       MakeCamera(w, "Off", true).GetComponent<Camera>()->SetEnabled(false);
       MakeCamera(w, "On", true);
     },
     "On"},
    {"OnlyCameraDisabled", [](World& w) { MakeCamera(w, "Off", true).GetComponent<Camera>()->SetEnabled(false); }, ""},
    {"InactiveObjectSkipped",
     [](World& w) {
       MakeCamera(w, "Hidden", true).SetActive(false);
       MakeCamera(w, "Shown", true);
     },
     "Shown"},
    {"InactiveParentSkipped",
     [](World& w) {
       GameObject& rig = w.CreateObject("Rig");
       MakeCamera(w, "Child", true, &rig.transform());
       // Only the parent is switched off; the child's own active flag is not touched. The case
       // therefore fails if the lookup checks the object's own flag and ignores its ancestors.
       rig.SetActive(false);
     },
     ""},
    {"TaggedChildOfUntaggedParent",
     [](World& w) {
       GameObject& rig = w.CreateObject("Rig");
       MakeCamera(w, "Eye", true, &rig.transform());
     },
     "Eye"},
    {"TagWithoutCamera",
     [](World& w) {
       w.CreateObject("Tagged").tag = Camera::MAIN_CAMERA_TAG;
       MakeCamera(w, "Plain", false);
     },
     ""},
    {"ActiveSceneFirst",
     [](World& w) {
       Scene& first = w.CreateScene("first", "", -1, SceneState::Loaded);
       Scene& second = w.CreateScene("second", "", -1, SceneState::Loaded);
       // The scene cases rely on new objects going into the scene that is active at that moment,
       // so the active scene is switched before each camera is made.
       w.SetActiveScene(SceneHandle(first.id));
       MakeCamera(w, "InFirst", true);
       w.SetActiveScene(SceneHandle(second.id));
       // InFirst is older, but the second scene is active at lookup time. The active scene must
       // therefore outrank creation order.
       MakeCamera(w, "InSecond", true);
     },
     "InSecond"},
    {"OtherScenesWhenActiveHasNone",
     [](World& w) {
       Scene& first = w.CreateScene("first", "", -1, SceneState::Loaded);
       Scene& second = w.CreateScene("second", "", -1, SceneState::Loaded);
       w.SetActiveScene(SceneHandle(first.id));
       MakeCamera(w, "InFirst", true);
       w.SetActiveScene(SceneHandle(second.id));
       MakeCamera(w, "UntaggedInSecond", false);
     },
     "InFirst"},
    {"DisabledInActiveSceneFallsBackToOther",
     [](World& w) {
       Scene& first = w.CreateScene("first", "", -1, SceneState::Loaded);
       Scene& second = w.CreateScene("second", "", -1, SceneState::Loaded);
       w.SetActiveScene(SceneHandle(first.id));
       MakeCamera(w, "InFirst", true);
       w.SetActiveScene(SceneHandle(second.id));
       // A tagged but disabled camera in the active scene must not end the search; the lookup has
       // to go on to the other scene.
       MakeCamera(w, "OffInSecond", true).GetComponent<Camera>()->SetEnabled(false);
     },
     "InFirst"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CameraMain, ::testing::ValuesIn(kMainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraBasics, MainCameraFollowsEnableAndDestroy) {
  GameObject& a = MakeCamera(world, "A", true);
  MakeCamera(world, "B", true);
  EXPECT_EQ(Camera::main()->gameObject().name, "A");
  a.GetComponent<Camera>()->SetEnabled(false);
  EXPECT_EQ(Camera::main()->gameObject().name, "B");
  a.GetComponent<Camera>()->SetEnabled(true);
  EXPECT_EQ(Camera::main()->gameObject().name, "A");
  world.Destroy(a);
  // The result is read only after a tick, so the test also holds if destruction is completed
  // during the frame update.
  world.Tick(1 / 60.f);
  EXPECT_EQ(Camera::main()->gameObject().name, "B");
}

// --- rays and projections ------------------------------------------------------------

struct PoseCase {
  const char* name;
  Vector3 position;
  Vector3 euler;
  float fov;
  Vector4 rect;
  int width, height;
};

class CameraRays : public test::GraphicsTest, public ::testing::WithParamInterface<PoseCase> {
 protected:
  Camera& Make() {
    const PoseCase& c = GetParam();
    // ScreenPointToRay takes no size argument, so the case's resolution has to be set through
    // Screen before a ray is requested.
    Screen::SetSize(c.width, c.height);
    GameObject& go = world.CreateObject("Cam");
    go.transform().SetPosition(c.position);
    go.transform().SetEulerAngles(c.euler);
    Camera& cam = go.AddComponent<Camera>();
    cam.fieldOfView = c.fov;
    cam.rect = c.rect;
    return cam;
  }
  // The rect holds x, y, width and height as fractions of the screen. For the Viewport pose this
  // gives (0.5 + 0.25) * 1920 = 1440 and (0.25 + 0.25) * 1080 = 540.
  static Vector2 Centre(const PoseCase& c) {
    return {(c.rect.x + 0.5f * c.rect.z) * float(c.width), (c.rect.y + 0.5f * c.rect.w) * float(c.height)};
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_P(CameraRays, CentreRayIsTheForwardAxisFromTheNearPlane) {
  Camera& cam = Make();
  const Ray ray = cam.ScreenPointToRay(Centre(GetParam()));
  ExpectNear(ray.direction, cam.transform().forward());
  // Rays start on the near plane, not at the camera position, so distances along a ray are
  // measured from there.
  ExpectNear(ray.origin, cam.transform().position() + cam.transform().forward() * cam.nearClipPlane);
}

TEST_P(CameraRays, TopEdgeRayIsHalfTheFieldOfViewAboveForward) {
  Camera& cam = Make();
  const PoseCase& c = GetParam();
  // Screen y grows upwards, so the top edge is y plus height: for Viewport (0.25 + 0.5) * 1080 =
  // 810. The field of view is vertical and spans the viewport, which puts this ray 25 degrees off
  // forward when fov is 50.
  const Vector2 top{Centre(c).x, (c.rect.y + c.rect.w) * float(c.height)};
  const Ray ray = cam.ScreenPointToRay(top);
  EXPECT_NEAR(Vector3::Angle(ray.direction, cam.transform().forward()), 0.5f * c.fov, 1e-2f);
  // Angle has no sign, so a flipped y axis would pass the check above; the dot product with up
  // tells top from bottom.
  EXPECT_GT(Vector3::Dot(ray.direction, cam.transform().up()), 0.0f);
}

TEST_P(CameraRays, WorldToScreenPointInvertsTheRay) {
  Camera& cam = Make();
  // In the Viewport pose the rect starts at pixel (960, 270), so the two fixed points lie outside
  // it. The mapping must still invert there.
  for (Vector2 p : {Vector2{10, 20}, Vector2{300, 400}, Centre(GetParam())}) {
    const Ray ray = cam.ScreenPointToRay(p);
    // Points along one ray share a pixel, so the distance of 7 is arbitrary.
    const Vector3 s = cam.WorldToScreenPoint(ray.GetPoint(7.0f));
    EXPECT_NEAR(s.x, p.x, 1e-2f);
    EXPECT_NEAR(s.y, p.y, 1e-2f);
    EXPECT_GT(s.z, 0.0f);
  }
}

const std::vector<PoseCase> kPoses = {
    {"Origin", {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}, 1280, 720},
    {"Moved", {3, 2, -5}, {0, 0, 0}, 60, {0, 0, 1, 1}, 1280, 720},
    {"TurnedAndTilted", {1, 1.6f, 2}, {25, -130, 0}, 45, {0, 0, 1, 1}, 800, 600},
    {"Rolled", {0, 0, 0}, {10, 30, 40}, 75, {0, 0, 1, 1}, 720, 1280},
    {"Viewport", {-2, 0.5f, 4}, {-15, 60, 0}, 50, {0.5f, 0.25f, 0.5f, 0.5f}, 1920, 1080},
};

INSTANTIATE_TEST_SUITE_P(Poses, CameraRays, ::testing::ValuesIn(kPoses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraBasics, BadLensValuesGiveAUsableProjection) {
  Camera& cam = world.CreateObject("Cam").AddComponent<Camera>();
  cam.fieldOfView = 0;
  cam.nearClipPlane = -1;
  cam.farClipPlane = -5;
  const CameraParams p = cam.Params(1280, 720);
  for (float v : p.projection.m) EXPECT_TRUE(std::isfinite(v));
  // The fixture's screen is 1280 by 720, so this is the centre pixel, and an unrotated camera must
  // look along forward from it even with a zero angle and negative clip distances.
  const Ray ray = cam.ScreenPointToRay(Vector2{640, 360});
  ExpectNear(ray.direction, Vector3::Forward());
}

}  // namespace
