// The shipped pause / settings panel on a phone held either way: every
// control at least 9 mm, text at least 3 mm and inside its rect, everything on
// screen, at the authored text size and at the largest reading scale; and taps
// through the real UI routing open and close it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "LevelTestUtil.h"
#include "PanelTaps.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

// Both limits come from PhoneSize, so a change there moves what these tests demand.
constexpr float MIN_TARGET_MM = PhoneSize::MIN_TOUCH_MM;
constexpr float MIN_TEXT_MM = PhoneSize::MIN_TEXT_MM;
// A laid-out text may reach this far past its rect (rounding of glyph advances).
constexpr float TEXT_SLACK = 1.0f;

// The name becomes part of the generated test names, so it may hold letters, digits and
// underscores only.
struct Orientation {
  const char* name;
  int width, height;
};
// The same phone turned: width and height swap. The first entry is also what a fixture assumes
// until Hold is called.
const Orientation ORIENTATIONS[] = {{"Landscape", 1280, 720}, {"Portrait", 720, 1280}};

// BOX and PAGE must stay above the path lists below. Those lists are built through S() and P()
// before main, and globals in one file are initialised in the order they are defined.
const std::string BOX = "Canvas/PausePanel/PanelBox";
const std::string PAGE = "Canvas/PausePanel/OptionsBox";

// S and P turn a path inside the panel box or the options page into a full scene path:
// S("CloseButton") is "Canvas/PausePanel/PanelBox/CloseButton".
std::string S(const std::string& rest) { return BOX + "/" + rest; }
std::string P(const std::string& rest) { return PAGE + "/" + rest; }

class PanelFixture : public LevelTest {
 protected:
  // The reading scale is static and outlives the world, so a case that ran at 1.5 would otherwise
  // hand its scale to the next test.
  void TearDown() override {
    Text::SetReadingScale(1.0f);
    LevelTest::TearDown();
  }
  // Screen and Input both need the new size, or layout and touch positions would disagree; the
  // frame afterwards lets the interface take it up. The orientation is remembered because
  // MmPerPixel and ExpectOnScreen measure against it.
  void Hold(const Orientation& o) {
    _orientation = o;
    Screen::SetSize(o.width, o.height);
    Input::SetScreenSize(o.width, o.height);
    Tick();
  }
  // The unit handed over is one screen pixel, so multiplying a rect from OnScreen by this gives
  // millimetres for the orientation being held.
  float MmPerPixel() const {
    return PhoneSize::UnitsToMillimetres(1.0f, float(_orientation.width), float(_orientation.height));
  }
  // The qualification is needed: inside the class the plain name finds this member and hides the
  // free function.
  UIRect OnScreen(const std::string& path) { return leveltest::OnScreen(*this, path); }
  void Tap(const std::string& path) { TapOn(*this, path); }
  // The menu at rest (no automatic start), its settings button tapped.
  void OpenMenuSettings() {
    // Clearing firstStart right after the load, before any time passes, keeps the automatic start
    // from running into the wait. The fatal assertions end this helper only, not the test that
    // called it.
    ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
    Settings()->saveData.firstStart = false;
    Seconds(1.5f);
    Tap("Canvas/Menu/TopBar/SettingsButton");
    ASSERT_TRUE(Gui()->settingsOpen());
  }
  void PauseInLevel() {
    StartInLevel();
    Tap("Canvas/HUD/PauseButton");
    Seconds(0.3f);
    ASSERT_TRUE(Gui()->isPaused);
  }
  // A rect that touches the edge of the screen still passes; one that crosses it fails.
  void ExpectOnScreen(const UIRect& r) {
    EXPECT_GE(r.xMin(), 0.0f);
    EXPECT_GE(r.yMin(), 0.0f);
    EXPECT_LE(r.xMax(), float(_orientation.width));
    EXPECT_LE(r.yMax(), float(_orientation.height));
  }
  // Width and height are checked separately, so a long but thin control fails. The trace names the
  // path in each failure.
  void ExpectTargets(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      const UIRect r = OnScreen(path);
      EXPECT_GE(r.width * MmPerPixel(), MIN_TARGET_MM);
      EXPECT_GE(r.height * MmPerPixel(), MIN_TARGET_MM);
      ExpectOnScreen(r);
    }
  }
  // Drawn at 3 mm or more, inside its own rect, the rect on screen.
  void ExpectText(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      Text* text = Find<Text>(path);
      // A missing text ends the whole check, because the lines below dereference it; the remaining
      // paths are then not measured.
      ASSERT_NE(text, nullptr);
      const UIRect local = dynamic_cast<RectTransform&>(text->transform()).rect();
      const UIRect screen = OnScreen(path);
      // Pixels per local unit. A rect 40 units high that covers 60 pixels gives 1.5, so a text
      // drawn at size 20 is 30 pixels high before the conversion to millimetres.
      const float scale = screen.height / local.height;
      EXPECT_GE(text->drawnSize() * scale * MmPerPixel(), MIN_TEXT_MM);
      // The laid-out size and the rect are both in local units, so they compare without the scale,
      // and the slack is in local units too.
      EXPECT_LE(text->layout().width, local.width + TEXT_SLACK);
      EXPECT_LE(text->layout().height, local.height + TEXT_SLACK);
      ExpectOnScreen(screen);
    }
  }

 private:
  Orientation _orientation = ORIENTATIONS[0];
};

// --- every screen of the panel, measured ------------------------------------------

enum class Where { Level, Menu };

// One state of the panel: where it is opened, the paths tapped in order to reach the state, and
// what is measured there. The name goes into the test name.
struct Screenful {
  const char* name;
  Where where;
  std::vector<std::string> taps;  // after the panel opened
  std::vector<std::string> targets;
  std::vector<std::string> texts;
};

// The box itself stands last in the list so that the panel's own frame has to lie on the screen as
// well.
const std::vector<std::string> SETTINGS_CONTROLS = {
    S("CloseButton"), S("Settings/ResetButton"), S("Settings/MoreButton"),
    S("Settings/Sensitivity/SensitivitySlider/Track/Handle"), S("Settings/Sound/SoundSlider/Track/Handle"),
    S("Settings/Music/MusicSlider/Track/Handle"), BOX};
const std::vector<std::string> SETTINGS_TEXTS = {
    S("CloseButton/ContinueLabel"), S("Settings/ResetButton/Label"), S("Settings/MoreButton/Label"),
    S("Settings/Sensitivity/Caption"), S("Settings/Sound/Caption"), S("Settings/Music/Caption")};
// PAGE is listed for the same reason as BOX above: the whole page has to fit, not just its
// controls.
const std::vector<std::string> OPTIONS_CONTROLS = {
    P("ColumnA/LeftHanded/Toggle"), P("ColumnA/InvertLook/Toggle"), P("ColumnA/FieldOfView/Slider/Track/Handle"),
    P("ColumnA/ReduceMotion/Toggle"), P("ColumnB/TextSize/Slider/Track/Handle"), P("ColumnB/SymbolsOnLines/Toggle"),
    P("ColumnB/ForgivingDrawing/Toggle"), P("BackButton"), PAGE};
// The state words on the toggles and the values on the slider handles count as text to be read, so
// they are held to the same minimum as the captions.
const std::vector<std::string> OPTIONS_TEXTS = {
    P("OptionsTitle"), P("BackButton/Label"),
    P("ColumnA/LeftHanded/Caption"), P("ColumnA/LeftHanded/Toggle/State"),
    P("ColumnA/InvertLook/Caption"), P("ColumnA/InvertLook/Toggle/State"),
    P("ColumnA/FieldOfView/Caption"), P("ColumnA/FieldOfView/Slider/Track/Handle/Value"),
    P("ColumnA/ReduceMotion/Caption"), P("ColumnA/ReduceMotion/Toggle/State"),
    P("ColumnB/TextSize/Caption"), P("ColumnB/TextSize/Slider/Track/Handle/Value"),
    P("ColumnB/SymbolsOnLines/Caption"), P("ColumnB/SymbolsOnLines/Toggle/State"),
    P("ColumnB/ForgivingDrawing/Caption"), P("ColumnB/ForgivingDrawing/Toggle/State")};

// The first list is taken by value, so the shared list passed in stays as it was.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// MenuButton is added for the level only, since it is inactive when the panel is opened from the
// menu.
const Screenful SCREENS[] = {
    {"PauseInALevel", Where::Level, {}, Plus(SETTINGS_CONTROLS, {S("MenuButton")}),
     Plus(SETTINGS_TEXTS, {S("MenuButton/Label")})},
    {"ResetConfirmation", Where::Level, {S("Settings/ResetButton")},
     {S("ResetConfirmation/Confirm"), S("ResetConfirmation/Cancel")},
     {S("ResetConfirmation/Question"), S("ResetConfirmation/Detail"), S("ResetConfirmation/Confirm/Label"),
      S("ResetConfirmation/Cancel/Label")}},
    {"SettingsInTheMenu", Where::Menu, {}, SETTINGS_CONTROLS, SETTINGS_TEXTS},
    {"MoreOptionsInALevel", Where::Level, {S("Settings/MoreButton")}, OPTIONS_CONTROLS, OPTIONS_TEXTS},
    {"MoreOptionsInTheMenu", Where::Menu, {S("Settings/MoreButton")}, OPTIONS_CONTROLS, OPTIONS_TEXTS},
};

const float READING_SCALES[] = {1.0f, 1.5f};

// Two orientations, five screens and two reading scales make 20 cases.
class PanelScreens : public PanelFixture,
                     public ::testing::WithParamInterface<std::tuple<Orientation, Screenful, float>> {};

TEST_P(PanelScreens, EveryControlAndTextIsLargeEnoughAndFits) {
  const auto& [orientation, screen, readingScale] = GetParam();
  Text::SetReadingScale(readingScale);
  if (screen.where == Where::Level) {
    // Here the size changes under a level that is already running, while the menu branch sets it
    // before its scene is loaded.
    StartInLevel();
    Hold(orientation);
    Tap("Canvas/HUD/PauseButton");
    Seconds(0.3f);
    ASSERT_TRUE(Gui()->isPaused);
  } else {
    Hold(orientation);
    OpenMenuSettings();
  }
  for (const std::string& tap : screen.taps) Tap(tap);
  Tick();
  ExpectTargets(screen.targets);
  ExpectText(screen.texts);
}

INSTANTIATE_TEST_SUITE_P(Phones, PanelScreens,
                         ::testing::Combine(::testing::ValuesIn(ORIENTATIONS), ::testing::ValuesIn(SCREENS),
                                            ::testing::ValuesIn(READING_SCALES)),
                         [](const auto& info) {
                           // Test names cannot contain a dot, so the scale is written as a
                           // percentage; adding 0.5 rounds instead of cutting off. 1.5 becomes
                           // 150, as in "Portrait_ResetConfirmation_150".
                           const float scale = std::get<2>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                  "_" + std::to_string(int(scale * 100 + 0.5f));
                         });

// --- the panel's flow, both orientations -------------------------------------------

class PausePanelLayout : public PanelFixture, public ::testing::WithParamInterface<Orientation> {
 protected:
  // Hides the fixture's Hold(orientation), hence the qualified call, and supplies the orientation
  // of the current case.
  void Hold() { PanelFixture::Hold(GetParam()); }
};

TEST_P(PausePanelLayout, InALevelThePanelsButtonsWork) {
  StartInLevel();
  Hold();
  Tap("Canvas/HUD/PauseButton");
  Seconds(0.3f);
  ASSERT_TRUE(Gui()->isPaused);
  EXPECT_EQ(Find<Text>(S("CloseButton/ContinueLabel"))->text, "Continue");
  Tap(S("Settings/ResetButton"));
  ASSERT_TRUE(Gui()->resetContainerGO->activeSelf());
  Tap(S("ResetConfirmation/Cancel"));
  EXPECT_TRUE(Gui()->settingsContainerGO->activeSelf());
  Tap(S("Settings/MoreButton"));
  // The check goes through the hierarchy because an active page under a hidden parent would still
  // not be seen.
  EXPECT_TRUE(Object(PAGE)->activeInHierarchy());
  Tap(P("BackButton"));
  EXPECT_TRUE(Gui()->settingsContainerGO->activeInHierarchy());
  Tap(S("CloseButton"));
  // Closing in a level takes a moment, so isPaused is read after the wait and not right after the
  // tap.
  Seconds(0.2f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_TRUE(Gui()->moveJoy->gameObject().activeSelf());
}

TEST_P(PausePanelLayout, InTheMenuTheSettingsButtonOpensItWithBack) {
  Hold();
  OpenMenuSettings();
  EXPECT_EQ(Find<Text>(S("CloseButton/ContinueLabel"))->text, "Back");
  EXPECT_FALSE(Object(S("MenuButton"))->activeSelf());
  // This is the lower end authored in the scene itself; the handler tests build their own slider
  // and would not notice a change here.
  EXPECT_FLOAT_EQ(Gui()->sensitivitySlider->minValue(), 0.1f);
  Tap(S("CloseButton"));
  EXPECT_FALSE(Gui()->settingsOpen());
  EXPECT_TRUE(Object("Canvas/Menu/TapText")->activeSelf());
}

// Full volume puts the handles at the speakers' end of their tracks, the tightest case. Screen y
// grows upwards, so a lower edge above the next control's upper edge means the two do not overlap:
// sensitivity, sound, music, then the reset button.
TEST_P(PausePanelLayout, AtFullVolumeTheHandlesClearEachOtherAndTheSpeakers) {
  Hold();
  OpenMenuSettings();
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
  Hold();
  OpenMenuSettings();
  GameObject* soundOff = Object(S("Settings/Sound/Speaker/Off"));
  GameObject* musicOff = Object(S("Settings/Music/Speaker/Off"));
  ASSERT_NE(soundOff, nullptr);
  ASSERT_NE(musicOff, nullptr);
  EXPECT_FALSE(soundOff->activeSelf());
  EXPECT_FALSE(musicOff->activeSelf());
  // 0.001 is the largest volume that still counts as off, and 0.0011 below is already on. Moving
  // the channels one after the other shows that each mark follows its own slider.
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
  Hold();
  OpenMenuSettings();
  Seconds(2.0f);  // the opening click has ended
  const UIRect track = OnScreen(S("Settings/Sound/SoundSlider/Track"));
  const float y = track.center().y;
  // The heard volume of the last default click, or -1 when none came.
  auto pressAndLetGo = [&](float from, float to) {
    // Events from this index on belong to this press, so clicks from earlier calls are left out.
    const std::size_t before = device->Events().size();
    Input::InjectTouch(0, TouchPhase::Began, {track.xMin() + from * track.width, y});
    Tick();
    Input::InjectTouch(0, TouchPhase::Moved, {track.xMin() + to * track.width, y});
    Tick();
    // Counted while the finger is still down, so the check after the release sees the release's
    // click alone: one more with the channel on, none with it off.
    const int heardWhileHeld = ClicksHeard();
    Input::InjectTouch(0, TouchPhase::Ended, {track.xMin() + to * track.width, y});
    Tick();
    EXPECT_EQ(ClicksHeard(), heardWhileHeld + (Settings()->saveData.options.sound ? 1 : 0));
    // No volume is negative, so -1 can stand for silence.
    float heard = -1.0f;
    for (std::size_t i = before; i < device->Events().size(); ++i) {
      const AudioEvent& e = device->Events()[i];
      if (e.clip.find("ui_tap") == std::string::npos) continue;
      // A click can reach the device in two ways. A one-shot carries its own scale on top of the
      // source's volume, so the two are multiplied to get what is heard.
      if (e.kind == AudioEventKind::Play) heard = e.volume;
      if (e.kind == AudioEventKind::OneShot) heard = e.volume * e.volumeScale;
    }
    // Lets this click end before the next press.
    Seconds(2.0f);
    return heard;
  };
  // From full volume: a press beside the handle jumps it there, the drag takes it on.
  const float first = pressAndLetGo(0.5f, 0.3f);
  EXPECT_NEAR(Settings()->saveData.options.soundVolume, 0.3f, 0.01f);
  const float second = pressAndLetGo(0.6f, 0.6f);
  EXPECT_NEAR(Settings()->saveData.options.soundVolume, 0.6f, 0.01f);
  ASSERT_GT(first, 0.0f);
  // A ratio is compared because a scale common to both clicks cancels out: 0.6 / 0.3 is 2. The
  // assertion before it rules out a division by zero or by the -1 for silence.
  EXPECT_NEAR(second / first, 2.0f, 0.1f);
  EXPECT_EQ(pressAndLetGo(0.9f, 0.0f), -1.0f) << "the channel is off";
  EXPECT_EQ(Settings()->saveData.options.soundVolume, 0.0f);
}

// Whatever lies under the fade or the loading screen cannot be pressed while they show.
TEST_P(PausePanelLayout, TheFadeAndTheLoadingScreenTakeTheTouches) {
  // The steps of OpenMenuSettings without its tap, because here the first tap has to come while
  // the fade covers the button.
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Hold();
  Seconds(1.5f);
  const std::string settingsButton = "Canvas/Menu/TopBar/SettingsButton";
  Gui()->Fade(0, true);
  Seconds(1.0f);
  Tap(settingsButton);
  EXPECT_FALSE(Gui()->settingsOpen());
  // The fade is cleared before the loading screen comes up, so each of them is shown to block the
  // tap by itself.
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
  // The same tap now works, which shows that the earlier one was stopped by the fade and did not
  // simply miss the button.
  Tap("Canvas/HUD/PauseButton");
  EXPECT_TRUE(Gui()->isPaused);
}

INSTANTIATE_TEST_SUITE_P(Phones, PausePanelLayout, ::testing::ValuesIn(ORIENTATIONS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
