/*
 * Drives the fly camera by injected keys in a small world holding a player, its main camera and
 * its controller, and checks that the toggle key moves the view over and back. Key() sets one key
 * state and ticks one frame, so state can be read right after it.
 */
#include <gtest/gtest.h>

#include "app/FlyCamera.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"

namespace tv {
namespace {

class FlyCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input is shared by the whole process; it is reset before and after, so held keys do not leak
    // between tests.
    Input::Reset();
    Input::Install(world);
    GameObject& player = world.CreateObject("Player");
    GameObject& eye = world.CreateObject("Eye", &player.transform());
    eye.tag = Camera::MAIN_CAMERA_TAG;
    main = &eye.AddComponent<Camera>();
    main->fieldOfView = 50;
    eye.transform().SetPosition({1, 2, 3});
    controls = &player.AddComponent<FirstPersonController>();
    fly = &FlyCamera::Create();
    Frame();
  }
  void TearDown() override { Input::Reset(); }
  // Half a second a frame lets a single held frame of W cover the distance the test asks for.
  void Frame() { world.Tick(0.5f); }
  void Key(const char* key, bool down) {
    Input::InjectKey(key, down);
    Frame();
  }

  World world;
  FirstPersonController* controls = nullptr;
  Camera* main = nullptr;
  FlyCamera* fly = nullptr;
};

TEST_F(FlyCameraTest, TheDebugKeyTakesTheViewFromTheMainCameraAndGivesItBack) {
  Camera* own = fly->gameObject().GetComponent<Camera>();
  EXPECT_FALSE(own->enabled());
  Key(FlyCamera::TOGGLE_KEY, true);
  // Released so that the press further down counts as a new one; that press alone, without its
  // release, already ends the flight.
  Key(FlyCamera::TOGGLE_KEY, false);
  ASSERT_TRUE(fly->flying());
  EXPECT_TRUE(own->enabled());
  EXPECT_EQ(own->fieldOfView, 50);
  EXPECT_GT(own->depth, main->depth) << "drawn over the scene's cameras";
  EXPECT_FALSE(controls->enabled()) << "the player rests while the camera flies";
  EXPECT_EQ(Camera::main(), main) << "game code still sees its own camera";

  const Vector3 start = fly->transform().position();
  EXPECT_EQ(start, (Vector3{1, 2, 3}));
  Key("W", true);
  Key("W", false);
  EXPECT_GT(Vector3::Distance(fly->transform().position(), start), 1.0f);
  EXPECT_EQ(main->transform().position(), (Vector3{1, 2, 3})) << "the scene's camera stays where it was";

  Key(FlyCamera::TOGGLE_KEY, true);
  EXPECT_FALSE(fly->flying());
  EXPECT_FALSE(own->enabled());
  EXPECT_TRUE(controls->enabled());
  EXPECT_TRUE(fly->gameObject().scene()->persistent) << "outside every scene file";
}

}  // namespace
}  // namespace tv
