/*
 * Loads small GUI scenes from disk and checks that the effects work with the fields the scene data
 * gives them, not with values set in code. Each test loads one file, finds objects by name, ticks
 * the world for a while and compares the result with numbers that belong to that file, so scene
 * and test have to change together.
 */
#include <gtest/gtest.h>

#include <string>

#include "GuiTestUtil.h"
#include "gui/Billboarding.h"
#include "gui/MeshColorLerp.h"
#include "gui/TextTilt.h"
#include "gui/UIAlpha.h"
#include "gui/UIScale.h"
#include "gui/UITransform.h"
#include "platform/engine/SceneLoader.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Quaternion.h"

using namespace tv;
using tv::test::GuiTest;
using tv::test::kGuiScenes;

namespace {

class GuiFixture : public GuiTest {
 protected:
  // A failed assertion here leaves only this helper, so the tests assert on the components they
  // look up before using them.
  void Load(const std::string& file) {
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(kGuiScenes + "/" + file, file, -1);
    ASSERT_TRUE(scene.ok() && scene.value().Get()) << scene.error();
  }
  // Null both when no object has the name and when the object lacks the component.
  template <typename T> T* On(const std::string& name) {
    GameObject* o = world.FindObject(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

TEST_F(GuiFixture, EffectsPanelPlaysFromSceneData) {
  Load("effects.scene.json");
  auto* fade = On<UIAlpha>("FadePanel");
  auto* scale = On<UIScale>("ScaleSquare");
  auto* slide = On<UITransform>("SlideBar");
  ASSERT_TRUE(fade && scale && slide);
  ASSERT_TRUE(On<TextTilt>("TiltedTitle"));
  const float dt = 1.0f / 60;
  world.Tick(dt);
  EXPECT_TRUE(fade->isPlaying()) << "plays on start";
  EXPECT_FLOAT_EQ(On<CanvasGroup>("FadePanel")->alpha, 0.0f) << "still in its 0.25 s delay";
  // With the tick above this makes 90 frames, by which time the fade's delay and duration are over
  // while the slide still runs.
  Frames(89, dt);  // 1.5 s
  EXPECT_FALSE(fade->isPlaying());
  EXPECT_FLOAT_EQ(On<CanvasGroup>("FadePanel")->alpha, 1.0f);
  EXPECT_NEAR(scale->_rectTransform->localScale().x, 1.4f, 1e-3f);
  EXPECT_TRUE(slide->isPlaying());
  Frames(40, dt);
  EXPECT_FALSE(slide->isPlaying());
  // The slide closes only part of the gap each frame, so it ends short of its destination and a
  // lower bound is checked instead of equality.
  EXPECT_GT(slide->_rectTransform->anchoredPosition().x, 300.0f) << "close behind its destination";
}

TEST_F(GuiFixture, BillboardSceneFacesItsCameraAndLightsTheHandle) {
  Load("billboard.scene.json");
  GameObject* sign = world.FindObject("Sign");
  ASSERT_TRUE(sign && sign->GetComponent<Billboarding>());
  auto* lerp = On<MeshColorLerp>("Handle");
  ASSERT_TRUE(lerp);
  world.Tick(1.0f / 60);
  lerp->LerpColor(true);
  Frames(40, 1.0f / 60);
  Vector3 away = sign->transform().position() - world.FindObject("Main Camera")->transform().position();
  // x and z are frozen at 0: only the yaw follows the camera.
  const Vector3 e = sign->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  // Dropping the height difference leaves the direction that yaw alone can reach.
  const Vector3 flat = Vector3{away.x, 0, away.z};
  EXPECT_LT(Quaternion::Angle(sign->transform().rotation(), Quaternion::LookRotation(flat)), 0.05f);
  const Color lit = On<MeshRenderer>("Handle")->GetColor(0, "_Emission");
  EXPECT_NEAR(lit.g, 0.6f, 1e-4f);
}

TEST_F(GuiFixture, TiltedTextSceneLoads) {
  Load("tilted_text.scene.json");
  auto* tilt = On<TextTilt>("Tilted");
  ASSERT_TRUE(tilt);
  EXPECT_FLOAT_EQ(tilt->tiltAmount, 18);
  EXPECT_EQ(On<TextTilt>("Upright"), nullptr);
}

}  // namespace
