// The shipped pause / settings panel on a phone held either way: every
// control at least 9 mm, text at least 3 mm, everything on screen, and taps
// through the real UI routing open and close it.
#include <gtest/gtest.h>

#include <string>

#include "LevelTestUtil.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

constexpr float MIN_TARGET_MM = PhoneSize::MIN_TOUCH_MM;
constexpr float MIN_TEXT_MM = PhoneSize::MIN_TEXT_MM;

struct Orientation {
  const char* name;
  int width, height;
};

const char* const BOX = "Canvas/PausePanel/PanelBox";

class PausePanelLayout : public LevelTest, public ::testing::WithParamInterface<Orientation> {
 protected:
  void Hold() {
    Screen::SetSize(GetParam().width, GetParam().height);
    Input::SetScreenSize(GetParam().width, GetParam().height);
    Tick();
  }
  float MmPerPixel() const {
    return PhoneSize::UnitsToMillimetres(1.0f, float(GetParam().width), float(GetParam().height));
  }
  UIRect OnScreen(const std::string& path) {
    auto* rect = dynamic_cast<RectTransform*>(&Object(path)->transform());
    EXPECT_NE(rect, nullptr) << path;
    if (!rect) return {};
    const UIRect local = rect->rect();
    Vector2 a, b;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMin(), local.yMin()}, a)) << path;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMax(), local.yMax()}, b)) << path;
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  void Tap(const std::string& path) {
    const Vector2 at = OnScreen(path).center();
    Input::InjectTouch(0, TouchPhase::Began, at);
    Tick();
    Input::InjectTouch(0, TouchPhase::Ended, at);
    Tick();
  }
  void ExpectTargets(std::initializer_list<std::string> paths) {
    const float w = float(GetParam().width), h = float(GetParam().height);
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      const UIRect r = OnScreen(path);
      EXPECT_GE(r.width * MmPerPixel(), MIN_TARGET_MM);
      EXPECT_GE(r.height * MmPerPixel(), MIN_TARGET_MM);
      EXPECT_GE(r.xMin(), 0.0f);
      EXPECT_GE(r.yMin(), 0.0f);
      EXPECT_LE(r.xMax(), w);
      EXPECT_LE(r.yMax(), h);
    }
  }
  void ExpectText(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
      Text* text = Find<Text>(path);
      ASSERT_NE(text, nullptr) << path;
      const float scale = OnScreen(path).height / dynamic_cast<RectTransform&>(text->transform()).rect().height;
      EXPECT_GE(text->fontSize * scale * MmPerPixel(), MIN_TEXT_MM) << path;
    }
  }
  std::string S(const std::string& rest) const { return std::string(BOX) + "/" + rest; }
};

TEST_P(PausePanelLayout, InALevelThePanelIsLargeEnoughAndItsButtonsWork) {
  StartInLevel();
  Hold();
  Tap("Canvas/HUD/PauseButton");
  Seconds(0.3f);
  ASSERT_TRUE(Gui()->isPaused);
  EXPECT_EQ(Find<Text>(S("CloseButton/ContinueLabel"))->text, "Continue");
  ExpectTargets({S("CloseButton"), S("MenuButton"), S("Settings/ResetButton"),
                 S("Settings/Sensitivity/SensitivitySlider/Track/Handle"), S("Settings/Sound/SoundSlider/Track/Handle"),
                 S("Settings/Music/MusicSlider/Track/Handle"), BOX});
  ExpectText({S("CloseButton/ContinueLabel"), S("MenuButton/Label"), S("Settings/ResetButton/Label"),
              S("Settings/Sensitivity/Caption"), S("Settings/Sound/Caption"), S("Settings/Music/Caption")});
  Tap(S("Settings/ResetButton"));
  ASSERT_TRUE(Gui()->resetContainerGO->activeSelf());
  ExpectTargets({S("ResetConfirmation/Confirm"), S("ResetConfirmation/Cancel")});
  ExpectText({S("ResetConfirmation/Question"), S("ResetConfirmation/Detail"), S("ResetConfirmation/Confirm/Label")});
  Tap(S("ResetConfirmation/Cancel"));
  EXPECT_TRUE(Gui()->settingsContainerGO->activeSelf());
  Tap(S("CloseButton"));
  Seconds(0.2f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_TRUE(Gui()->moveJoy->gameObject().activeSelf());
}

TEST_P(PausePanelLayout, InTheMenuTheSettingsButtonOpensItWithBack) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Hold();
  Seconds(1.5f);
  Tap("Canvas/Menu/TopBar/SettingsButton");
  ASSERT_TRUE(Gui()->settingsOpen());
  EXPECT_EQ(Find<Text>(S("CloseButton/ContinueLabel"))->text, "Back");
  EXPECT_FALSE(Object(S("MenuButton"))->activeSelf());
  EXPECT_FLOAT_EQ(Gui()->sensitivitySlider->minValue(), 0.1f);
  Tap(S("CloseButton"));
  EXPECT_FALSE(Gui()->settingsOpen());
  EXPECT_TRUE(Object("Canvas/Menu/TapText")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Phones, PausePanelLayout,
                         ::testing::Values(Orientation{"Landscape", 1280, 720}, Orientation{"Portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
