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

TEST_P(PausePanelLayout, AtFullVolumeTheHandlesClearEachOtherAndTheSpeakers) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Hold();
  Seconds(1.5f);
  Tap("Canvas/Menu/TopBar/SettingsButton");
  ASSERT_TRUE(Gui()->settingsOpen());
  Gui()->sensitivitySlider->SetValue(1.0f);
  Gui()->soundSlider->SetValue(1.0f);
  Gui()->musicSlider->SetValue(1.0f);
  Tick();
  const UIRect look = OnScreen(S("Settings/Sensitivity/SensitivitySlider/Track/Handle"));
  const UIRect sound = OnScreen(S("Settings/Sound/SoundSlider/Track/Handle"));
  const UIRect music = OnScreen(S("Settings/Music/MusicSlider/Track/Handle"));
  EXPECT_GT(look.yMin(), sound.yMax());
  EXPECT_GT(sound.yMin(), music.yMax());
  EXPECT_GT(music.yMin(), OnScreen(S("Settings/ResetButton")).yMax());
  EXPECT_LE(sound.xMax(), OnScreen(S("Settings/Sound/Speaker")).xMin());
  EXPECT_LE(music.xMax(), OnScreen(S("Settings/Music/Speaker")).xMin());
  EXPECT_LE(OnScreen(S("Settings/Sound/Speaker")).xMax(), OnScreen(BOX).xMax());
}

TEST_P(PausePanelLayout, ASpeakerIsStruckThroughWhileItsChannelIsOff) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Hold();
  Seconds(1.5f);
  Tap("Canvas/Menu/TopBar/SettingsButton");
  ASSERT_TRUE(Gui()->settingsOpen());
  GameObject* soundOff = Object(S("Settings/Sound/Speaker/Off"));
  GameObject* musicOff = Object(S("Settings/Music/Speaker/Off"));
  ASSERT_NE(soundOff, nullptr);
  ASSERT_NE(musicOff, nullptr);
  EXPECT_FALSE(soundOff->activeSelf());
  EXPECT_FALSE(musicOff->activeSelf());
  Gui()->soundSlider->SetValue(0.001f);
  Tick();
  EXPECT_TRUE(soundOff->activeSelf());
  EXPECT_FALSE(Settings()->saveData.options.sound);
  EXPECT_FALSE(musicOff->activeSelf());
  Gui()->musicSlider->SetValue(0.0f);
  Gui()->soundSlider->SetValue(0.0011f);
  Tick();
  EXPECT_FALSE(soundOff->activeSelf());
  EXPECT_TRUE(Settings()->saveData.options.sound);
  EXPECT_TRUE(musicOff->activeSelf());
}

TEST_P(PausePanelLayout, LettingGoOfTheSoundSliderClicksAtTheNewVolume) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Hold();
  Seconds(1.5f);
  Tap("Canvas/Menu/TopBar/SettingsButton");
  ASSERT_TRUE(Gui()->settingsOpen());
  Seconds(2.0f);  // the opening click has ended
  const UIRect track = OnScreen(S("Settings/Sound/SoundSlider/Track"));
  const float y = track.center().y;
  // The heard volume of the last default click, or -1 when none came.
  auto pressAndLetGo = [&](float from, float to) {
    const std::size_t before = device->Events().size();
    Input::InjectTouch(0, TouchPhase::Began, {track.xMin() + from * track.width, y});
    Tick();
    Input::InjectTouch(0, TouchPhase::Moved, {track.xMin() + to * track.width, y});
    Tick();
    const int heardWhileHeld = ClicksHeard();
    Input::InjectTouch(0, TouchPhase::Ended, {track.xMin() + to * track.width, y});
    Tick();
    EXPECT_EQ(ClicksHeard(), heardWhileHeld + (Settings()->saveData.options.sound ? 1 : 0));
    float heard = -1.0f;
    for (std::size_t i = before; i < device->Events().size(); ++i) {
      const AudioEvent& e = device->Events()[i];
      if (e.clip.find("ui_tap") == std::string::npos) continue;
      if (e.kind == AudioEventKind::Play) heard = e.volume;
      if (e.kind == AudioEventKind::OneShot) heard = e.volume * e.volumeScale;
    }
    Seconds(2.0f);
    return heard;
  };
  // From full volume: a press beside the handle jumps it there, the drag takes it on.
  const float first = pressAndLetGo(0.5f, 0.3f);
  EXPECT_NEAR(Settings()->saveData.options.soundVolume, 0.3f, 0.01f);
  const float second = pressAndLetGo(0.6f, 0.6f);
  EXPECT_NEAR(Settings()->saveData.options.soundVolume, 0.6f, 0.01f);
  ASSERT_GT(first, 0.0f);
  EXPECT_NEAR(second / first, 2.0f, 0.1f);
  EXPECT_EQ(pressAndLetGo(0.9f, 0.0f), -1.0f) << "the channel is off";
  EXPECT_EQ(Settings()->saveData.options.soundVolume, 0.0f);
}

// Whatever lies under the fade or the loading screen cannot be pressed while they show.
TEST_P(PausePanelLayout, TheFadeAndTheLoadingScreenTakeTheTouches) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Hold();
  Seconds(1.5f);
  const std::string settingsButton = "Canvas/Menu/TopBar/SettingsButton";
  Gui()->Fade(0, true);
  Seconds(1.0f);
  Tap(settingsButton);
  EXPECT_FALSE(Gui()->settingsOpen());
  Gui()->Fade(0, false);
  Seconds(1.0f);
  Gui()->ActivateLoading(0);
  Seconds(1.0f);
  Tap(settingsButton);
  EXPECT_FALSE(Gui()->settingsOpen());
  Gui()->DeactivateLoading(0);
  Seconds(1.0f);
  Tap(settingsButton);
  EXPECT_TRUE(Gui()->settingsOpen()) << "with both gone the same tap opens the settings";
}

TEST_P(PausePanelLayout, InALevelTheFadeTakesTheTapOnThePauseButton) {
  StartInLevel();
  Hold();
  Gui()->Fade(0, true);
  Seconds(1.0f);
  Tap("Canvas/HUD/PauseButton");
  EXPECT_FALSE(Gui()->isPaused);
  Gui()->Fade(0, false);
  Seconds(1.0f);
  Tap("Canvas/HUD/PauseButton");
  EXPECT_TRUE(Gui()->isPaused);
}

INSTANTIATE_TEST_SUITE_P(Phones, PausePanelLayout,
                         ::testing::Values(Orientation{"Landscape", 1280, 720}, Orientation{"Portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
