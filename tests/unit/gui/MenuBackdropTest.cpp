// The menu backdrop's circle, and reduce motion slowing it to a quarter at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GuiTestUtil.h"
#include "core/GameSettings.h"
#include "gui/MenuBackdrop.h"
#include "platform/base/Config.h"
#include "platform/engine/Transform.h"
#include "platform/storage/MemoryPreferencesStore.h"

using namespace tv;

namespace {

constexpr float DT = 1.0f / 60.0f;

class MenuBackdropTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The config is loaded before GameSettings is created, and the memory store factory is set by
    // then too, so the settings never start on the default store.
    ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok());
    GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
    settings = &world.CreateObject("GameSettings").AddComponent<GameSettings>();
    GameObject& camera = world.CreateObject("Backdrop");
    backdrop = &camera.AddComponent<MenuBackdrop>();
    backdrop->center = {2, 0, -1};
    backdrop->degreesPerSecond = 6.0f;
    // One frame lets the components start before a test measures any turn.
    Frames(1, DT);
    start = backdrop->angle();
  }
  void TearDown() override {
    // The factory is static, so it is emptied here to keep the memory store from reaching later
    // tests.
    GameSettings::SetStoreFactory({});
    GuiTest::TearDown();
  }
  void ReduceMotion(bool on) {
    // Starts from a copy of the current options, so only this one changes.
    ComfortOptions options = settings->comfort;
    options.reduceMotion = on;
    settings->SetComfort(options);
  }
  // Degrees the backdrop turns in one second of frames.
  float TurnInOneSecond() {
    const float before = backdrop->angle();
    Frames(60, DT);
    return backdrop->angle() - before;
  }

  GameSettings* settings = nullptr;
  MenuBackdrop* backdrop = nullptr;
  float start = 0;
};

TEST_F(MenuBackdropTest, ReduceMotionTurnsItAtAQuarterSpeedFromTheNextFrame) {
  EXPECT_NEAR(TurnInOneSecond(), 6.0f, 1e-3f);
  ReduceMotion(true);
  // A quarter of 6 degrees a second is 1.5. The second starts right after the switch, so even one
  // frame at the old speed would add 0.075 degrees and fail the tolerance.
  EXPECT_NEAR(TurnInOneSecond(), 6.0f * ComfortOptions::REDUCED_BACKDROP_SPEED, 1e-3f);
  EXPECT_FLOAT_EQ(ComfortOptions::REDUCED_BACKDROP_SPEED, 0.25f);
  ReduceMotion(false);
  EXPECT_NEAR(TurnInOneSecond(), 6.0f, 1e-3f);
  // Still on its circle around the centre, at its height, looking at the centre raised.
  const Vector3 at = backdrop->transform().position();
  // The centre is at x 2 and z -1, hence the minus 2 and plus 1; height is left out of the radius.
  EXPECT_NEAR(std::hypot(at.x - 2.0f, at.z + 1.0f), backdrop->radius, 1e-3f);
  EXPECT_NEAR(at.y, backdrop->height, 1e-4f);
  const Vector3 forward = backdrop->transform().forward();
  const Vector3 toLook = Vector3{2, backdrop->lookHeight, -1} - at;
  // For unit vectors this dot product means less than about 0.8 degrees between them.
  EXPECT_GT(Vector3::Dot(forward, toLook.Normalized()), 0.9999f);
}

}  // namespace
