// The pause panel in a level and the settings screen in the menu, driven
// through GameGUI's handlers on the shipped menu scene. The panel's controls
// are built here and hung under the scene's panel root, so these tests hold
// whatever the menu scene authors around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "LevelTestUtil.h"
#include "audio/AudioManager.h"
#include "audio/AudioMenu.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/Analytics.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

// The sensitivity slider's lower end: a look pad at 0 would not turn.
constexpr float SENSITIVITY_LOW = 0.1f;

// The tests call GameGUI's handlers directly instead of sending touches. StartPausable or
// StartInMenu has to run first, since the accessors below read parts that BuildPanel creates.
class PauseSettings : public LevelTest {
 protected:
  // Containers, sliders and the close label under the scene's panel root.
  void BuildPanel() {
    // The slider callbacks below keep this reference, so it has to be the GameGUI of the loaded
    // scene, and the panel is built after the load.
    GameGUI& gui = *Gui();
    ASSERT_NE(gui.pauseGO.Get(), nullptr);
    Transform* root = &gui.pauseGO->transform();
    auto child = [&](const std::string& name, Transform* parent) -> GameObject& {
      return RectTransform::Create(name, parent).gameObject();
    };
    GameObject& settings = child("TestSettings", root);
    GameObject& reset = child("TestReset", root);
    GameObject& menuControl = child("TestMenuControl", root);
    auto slider = [&](const std::string& name, float low) {
      Slider& s = child(name, &settings.transform()).AddComponent<Slider>();
      s.SetMinValue(low);
      s.SetMaxValue(1.0f);
      return &s;
    };
    // From here GameGUI's own fields point to the test's parts in place of the authored ones, so
    // its handlers act on these.
    gui.settingsContainerGO = &settings;
    gui.resetContainerGO = &reset;
    gui.pauseGOs = {&menuControl};
    gui.sensitivitySlider = slider("Sensitivity", SENSITIVITY_LOW);
    gui.soundSlider = slider("Sound", 0.0f);
    gui.musicSlider = slider("Music", 0.0f);
    gui.continueText = &child("TestContinue", root).AddComponent<Text>();
    // Connected last, when the ranges are set and all three fields point to the new sliders.
    // Connected earlier, a value change during the set-up could reach a handler and write to the
    // options.
    gui.sensitivitySlider->onValueChanged += [&gui](float) { gui.OnSensitivitySliderChanged(); };
    gui.soundSlider->onValueChanged += [&gui](float) { gui.OnSoundSliderChanged(); };
    gui.musicSlider->onValueChanged += [&gui](float) { gui.OnMusicSliderChanged(); };
    // Made outside the panel root on purpose: it plays a part of the menu that has to disappear
    // while the panel is shown.
    menuSettings = &world.CreateObject("TestMenuPart");
    gui.menuSettingsGOs = {menuSettings};
  }
  void StartPausable() {
    StartInLevel();
    BuildPanel();
  }
  // The menu at rest (no automatic start), with the panel built.
  void StartInMenu() {
    ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
    // Must come before time passes, or the automatic start could begin in the middle of a test.
    Settings()->saveData.firstStart = false;
    Seconds(0.5f);
    BuildPanel();
  }
  bool PanelShown() const { return Gui()->pauseGO->activeSelf(); }
  std::string Label() const { return Gui()->continueText->text; }
  // This is the store's live content; a test that wants to compare with an earlier state has to
  // copy it.
  const std::map<std::string, std::string, std::less<>>& Stored() const { return memory->Entries(); }
  // The move joystick stands for the player's controls as a whole.
  bool ControlsOn() const { return Gui()->moveJoy->gameObject().activeSelf(); }

  // Null until BuildPanel has run.
  GameObject* menuSettings = nullptr;
};

TEST_F(PauseSettings, FromTheHudTheLabelReadsContinueAndTheControlsComeBackAfterTheClose) {
  StartPausable();
  ASSERT_TRUE(ControlsOn());
  // The analytics service of the fixture never reports ready, so events stay in the queue and a
  // pause can be seen as exactly one more.
  const std::size_t queued = Analytics::Instance()->QueuedCount();
  Gui()->OnPauseButton();
  EXPECT_TRUE(Gui()->isPaused);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Label(), "Continue");
  EXPECT_TRUE(Gui()->pauseGOs[0]->activeSelf());
  EXPECT_TRUE(Gui()->settingsContainerGO->activeSelf());
  EXPECT_FALSE(Gui()->resetContainerGO->activeSelf());
  EXPECT_FALSE(Gui()->pauseButton->activeSelf());
  EXPECT_FALSE(ControlsOn());
  EXPECT_EQ(Analytics::Instance()->QueuedCount(), queued + 1);

  Gui()->OnContinueButton();
  // The panel stops taking input at once, but the pause itself lasts until the close has run:
  // still paused after 0.05 s, over by 0.15 s. A second press in between must not find a working
  // button.
  EXPECT_FALSE(Gui()->pauseGO->GetComponent<CanvasGroup>()->interactable);
  Seconds(0.05f);
  EXPECT_TRUE(Gui()->isPaused);
  Seconds(0.1f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Gui()->pauseButton->activeSelf());
  EXPECT_TRUE(ControlsOn());
}

TEST_F(PauseSettings, FromTheMenuTheLabelReadsBackAndTheCloseRestoresTheMenu) {
  StartInMenu();
  Gui()->OnSettingsButton();
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Label(), "Back");
  EXPECT_FALSE(Gui()->pauseGOs[0]->activeSelf());
  EXPECT_FALSE(menuSettings->activeSelf());
  EXPECT_FALSE(Gui()->playButton->interactable);
  EXPECT_FALSE(Gui()->tapText->gameObject().activeSelf());

  // Unlike in a level, the close from the menu is complete when the call returns, so nothing is
  // waited for.
  Gui()->OnContinueButton();
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(menuSettings->activeSelf());
  EXPECT_TRUE(Gui()->playButton->interactable);
  EXPECT_TRUE(Gui()->tapText->gameObject().activeSelf());
  EXPECT_EQ(Gui()->tapText->text, "Tap to play");
}

TEST_F(PauseSettings, SlidersActAtOnceButTheStoreChangesOnlyAtTheClose) {
  StartInMenu();
  // Saving first gives the store a full record. Without it, the difference at the end could come
  // from entries written for the first time and not from the sliders.
  Settings()->SaveAll();
  // A copy, not a reference; otherwise the store would be compared with itself.
  const auto before = Stored();
  Gui()->OnSettingsButton();
  Gui()->sensitivitySlider->SetValue(0.8f);
  Gui()->musicSlider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(Gui()->lookPad->sensitivity, 0.8f);
  EXPECT_FLOAT_EQ(Settings()->saveData.options.sensitivity, 0.8f);
  EXPECT_FLOAT_EQ(Settings()->saveData.options.musicVolume, 0.3f);
  EXPECT_EQ(Stored(), before);
  Gui()->OnContinueButton();
  EXPECT_NE(Stored(), before);
}

struct VolumeCase {
  const char* name;
  float volume;
  bool on;
};

class VolumeEdge : public PauseSettings, public ::testing::WithParamInterface<VolumeCase> {};

// The limit belongs to the off side: 0.001 is off and 0.0011 is on, the same for sound and music.
TEST_P(VolumeEdge, AChannelIsOffAtOrBelowOneThousandth) {
  StartInMenu();
  Gui()->OnSettingsButton();
  Gui()->soundSlider->SetValue(GetParam().volume);
  Gui()->musicSlider->SetValue(GetParam().volume);
  EXPECT_EQ(Settings()->saveData.options.sound, GetParam().on);
  EXPECT_EQ(Settings()->saveData.options.music, GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Edges, VolumeEdge,
                         ::testing::Values(VolumeCase{"Zero", 0.0f, false}, VolumeCase{"AtEpsilon", 0.001f, false},
                                           VolumeCase{"JustAbove", 0.0011f, true}, VolumeCase{"Full", 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Letting go of the sound slider clicks at the volume it was let go at,
// also while the panel's opening click still plays on the effects channel.
struct ReleaseClickCase {
  const char* name;
  float before;  // the sound volume when the panel opens
  float after;   // where the slider is let go
  // Whether the slider is let go while the click from opening the panel is still playing.
  bool overTheOpeningClick;
};

class ReleaseClick : public PauseSettings, public ::testing::WithParamInterface<ReleaseClickCase> {};

TEST_P(ReleaseClick, IsHeardAtTheNewVolume) {
  const ReleaseClickCase& c = GetParam();
  StartInMenu();
  Settings()->saveData.options.soundVolume = c.before;
  Settings()->OnSoundsButton();
  Gui()->OnSettingsButton();
  if (!c.overTheOpeningClick) Seconds(2.0f);
  // Makes sure that the case is the one its name promises; if the opening click had another
  // length, the test would stop here instead of passing for the wrong reason.
  ASSERT_EQ(AudioManager::Instance()->IsPlayingEffect(), c.overTheOpeningClick);
  Gui()->soundSlider->SetValue(c.after);
  // Taken after the value change and just before the release, so neither the opening click nor
  // anything the change itself caused is counted.
  const std::size_t from = device->Events().size();
  Gui()->OnSoundSliderReleased();
  int clicks = 0;
  float heard = -1.0f;
  for (std::size_t i = from; i < device->Events().size(); ++i) {
    const AudioEvent& e = device->Events()[i];
    if (e.clip.find("ui_tap") == std::string::npos) continue;
    ++clicks;
    // Volume cannot be heard above 1, so the product is capped here and in the expected value
    // below alike.
    heard = std::min(1.0f, e.volume * e.volumeScale);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(heard, std::min(1.0f, c.after * AudioMenu::Instance()->buttonTap.volumeScale), 1e-5f);
}

// The kept case lets go at the volume it started from: the click belongs to the release, not to a
// change of value.
INSTANTIATE_TEST_SUITE_P(Volumes, ReleaseClick,
                         ::testing::Values(ReleaseClickCase{"LoweredOverTheOpeningClick", 1.0f, 0.3f, true},
                                           ReleaseClickCase{"RaisedOverTheOpeningClick", 0.2f, 0.9f, true},
                                           ReleaseClickCase{"KeptOverTheOpeningClick", 0.6f, 0.6f, true},
                                           ReleaseClickCase{"LoweredAfterTheOpeningClick", 1.0f, 0.3f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseSettings, AHintOfferedBeforeThePauseShowsAgainAfterContinue) {
  StartPausable();
  WalkTo(IN_LOOK_VOLUME);
  Seconds(1.5f);
  ASSERT_TRUE(Interactable());
  Gui()->OnPauseButton();
  EXPECT_FALSE(Interactable());
  // The pause takes the button away but does not forget the hint, which is how it can be offered
  // again afterwards.
  EXPECT_GE(Gui()->activeHintIndex, 0);
  Gui()->OnContinueButton();
  // Same timing as the close itself: at 0.05 s the panel is still closing and the hint must wait,
  // at 0.15 s it is back.
  Seconds(0.05f);
  EXPECT_FALSE(Interactable());
  Seconds(0.1f);
  EXPECT_TRUE(Interactable());
}

TEST_F(PauseSettings, PausedInAPuzzleViewTheViewStaysAndTheControlsStayOff) {
  StartPausable();
  // Sets up the puzzle view by hand, camera on and controls off, without playing a puzzle.
  PuzzleCamera()->SetEnabled(true);
  PlayerController::Instance()->SetControlsState(false, true);
  Gui()->OnPauseButton();
  Gui()->OnContinueButton();
  Seconds(0.2f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_TRUE(PuzzleCamera()->enabled());
  // Continue has to bring back the state from before the pause. Simply switching the controls on
  // would let the player walk around behind the puzzle view.
  EXPECT_FALSE(ControlsOn());
}

TEST_F(PauseSettings, ResetInALevelReturnsToTheMenuWithARecordReset) {
  StartPausable();
  // The values are a mix: level, tutorial step and progress have to be cleared by the reset, while
  // the music volume and the ads counter have to survive it.
  Settings()->saveData.currentLevel = 2;
  Settings()->saveData.tutorialStep = 3;
  Settings()->saveData.options.musicVolume = 0.4f;
  Settings()->saveData.currentAdsCounter = 5;
  Settings()->GetLevelProgress("level0");
  Gui()->OnPauseButton();
  Gui()->OnShowResetConfirmation();
  EXPECT_TRUE(Gui()->resetContainerGO->activeSelf());
  EXPECT_FALSE(Gui()->settingsContainerGO->activeSelf());
  Gui()->OnResetButton();
  EXPECT_TRUE(Gui()->fade->gameObject().activeSelf());
  // Leaves time for the fade and the return to the menu; the level and the panel are gone after
  // that, not when the button is pressed.
  Seconds(2.5f);
  EXPECT_FALSE(Gui()->IsLevelLoaded());
  EXPECT_FALSE(PanelShown());
  const SaveData& d = Settings()->saveData;
  EXPECT_EQ(d.currentLevel, 0);
  EXPECT_EQ(d.tutorialStep, 0);
  EXPECT_FALSE(d.levelsProgress.has_value());
  EXPECT_FLOAT_EQ(d.options.musicVolume, 0.4f);
  EXPECT_EQ(d.currentAdsCounter, 5);
  // A reset record is still not a first start, so the menu does not begin a level by itself.
  EXPECT_FALSE(d.firstStart);
}

TEST_F(PauseSettings, ResetInTheMenuClosesTheScreenWithTapToPlayAndSavesTwice) {
  StartInMenu();
  Settings()->saveData.currentLevel = 2;
  // A text that differs from the expected one, so that "Tap to play" at the end proves the reset
  // rewrote it.
  Gui()->tapText->SetText("Tap to continue");
  Gui()->OnSettingsButton();
  Gui()->OnShowResetConfirmation();
  // Read after the panel and the question have opened, so the two flushes expected below both come
  // from OnResetButton.
  const std::size_t flushes = memory->FlushCount();
  Gui()->OnResetButton();
  EXPECT_EQ(memory->FlushCount(), flushes + 2);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Gui()->resetContainerGO->activeSelf());
  EXPECT_EQ(Gui()->tapText->text, "Tap to play");
  EXPECT_EQ(Settings()->saveData.currentLevel, 0);
}

TEST_F(PauseSettings, CancelGoesBackToTheSettings) {
  StartInMenu();
  Gui()->OnSettingsButton();
  Gui()->OnShowResetConfirmation();
  Gui()->OnCancelReset();
  EXPECT_FALSE(Gui()->resetContainerGO->activeSelf());
  EXPECT_TRUE(Gui()->settingsContainerGO->activeSelf());
}

// --- refused pauses -------------------------------------------------------------

TEST_F(PauseSettings, PauseIsRefusedOnceTheLevelEndHasBegun) {
  StartPausable();
  // Hides the HUD as the end of a level does; from then on a pause is ignored, with one line in
  // the log for it.
  Gui()->HideHudForLevelEnd();
  Gui()->OnPauseButton();
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(LinesContaining("pause ignored, the level end has begun"), 1);
}

TEST_F(PauseSettings, PauseIsRefusedOnTheWayToTheMenuAndInTheMenu) {
  StartPausable();
  Gui()->GoToMenu();
  // Pressed in the same frame as GoToMenu, while the level is still there. The press after the
  // wait finds no level and is refused for another reason, which the separate log lines tell
  // apart.
  Gui()->OnPauseButton();
  EXPECT_EQ(LinesContaining("pause ignored, on the way to the menu"), 1);
  Seconds(2.5f);
  Gui()->OnPauseButton();
  EXPECT_EQ(LinesContaining("pause ignored, no level is loaded"), 1);
  EXPECT_FALSE(Gui()->isPaused);
}

TEST_F(PauseSettings, SettingsOpenAtTheAutomaticStartDropsIt) {
  // StartInMenu is not used here because it clears firstStart, and this test needs the automatic
  // start to be pending.
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  ASSERT_TRUE(Settings()->saveData.firstStart);
  Seconds(0.5f);
  BuildPanel();
  Gui()->OnSettingsButton();
  // With the half second above this makes 11 s in the menu, long enough for the automatic start to
  // come due while the settings are open.
  Seconds(10.5f);
  EXPECT_FALSE(Gui()->playAccepted());
  EXPECT_EQ(LinesContaining("automatic start dropped, the settings screen is open"), 1);
  Gui()->OnContinueButton();
  // The dropped start must not block the player's own: after the close a tap is accepted as usual.
  Gui()->OnTapToPlayClicked();
  EXPECT_TRUE(Gui()->playAccepted());
}

// --- options from the record ----------------------------------------------------------

struct OptionCase {
  const char* name;
  // What the record holds before the panel opens, followed by what the record has to hold once it
  // is open.
  float sensitivity, sound, music;
  float wantSensitivity, wantSound, wantMusic;
};

class OptionsIntoSliders : public PauseSettings, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionsIntoSliders, AreClampedToTheSlidersAndWrittenBack) {
  const OptionCase& c = GetParam();
  StartInMenu();
  // A reference into the live record, so the checks below read what opening the panel wrote back.
  Options& o = Settings()->saveData.options;
  o.sensitivity = c.sensitivity;
  o.soundVolume = c.sound;
  o.musicVolume = c.music;
  Gui()->OnSettingsButton();
  EXPECT_FLOAT_EQ(Gui()->sensitivitySlider->value(), c.wantSensitivity);
  EXPECT_FLOAT_EQ(o.sensitivity, c.wantSensitivity);
  EXPECT_FLOAT_EQ(o.soundVolume, c.wantSound);
  EXPECT_FLOAT_EQ(o.musicVolume, c.wantMusic);
  EXPECT_FLOAT_EQ(Gui()->lookPad->sensitivity, c.wantSensitivity);
}

// Every ordered comparison with NaN is false, so a plain range check can let it through; that is
// why it gets a case of its own.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Out of range means the nearest end: 0.0 becomes 0.1 for sensitivity, -2 becomes 0 for sound and
// 3 becomes 1 for music. NaN has no nearest end, so the first-start values take its place.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionsIntoSliders,
    ::testing::Values(OptionCase{"InRange", 0.3f, 0.2f, 0.7f, 0.3f, 0.2f, 0.7f},
                      OptionCase{"BelowAndAbove", 0.0f, -2.0f, 3.0f, SENSITIVITY_LOW, 0.0f, 1.0f},
                      OptionCase{"NotANumber", NaN, NaN, NaN, Options::FIRST_START_SENSITIVITY,
                                 Options::FIRST_START_VOLUME, Options::FIRST_START_VOLUME}),
    [](const auto& info) { return std::string(info.param.name); });

// What the look pad turns with when a level loads, whatever the record holds.
TEST_F(PauseSettings, ALevelHandsTheLookPadAUsableSensitivity) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Seconds(0.5f);
  // Below the slider's lower end, and no panel is opened here, so the correction has to come from
  // loading the level.
  Settings()->saveData.options.sensitivity = 0.0f;
  Settings()->LoadLevel(0);
  // Waits for both conditions, the level being there and the loading being over, for at most 120
  // frames; the assertion below then reports a level that did not arrive.
  for (int i = 0; i < 120 && (!Gui()->IsLevelLoaded() || Settings()->IsLoadingLevel()); ++i) Tick();
  ASSERT_TRUE(Gui()->IsLevelLoaded());
  EXPECT_FLOAT_EQ(Gui()->lookPad->sensitivity, SENSITIVITY_LOW);
}

TEST_F(PauseSettings, UnsetPanelPartsAreLoggedAndTheRestWorks) {
  StartPausable();
  Gui()->soundSlider = nullptr;
  Gui()->continueText = nullptr;
  // A list with an empty entry, which is a different case from an empty list.
  Gui()->pauseTweens = {nullptr};
  Gui()->OnPauseButton();
  EXPECT_EQ(LinesContaining("soundSlider is unset"), 1);
  EXPECT_TRUE(Gui()->isPaused);
  // The slider that is still set keeps working although the one beside it is missing.
  Gui()->musicSlider->SetValue(0.2f);
  EXPECT_FLOAT_EQ(Settings()->saveData.options.musicVolume, 0.2f);
  Gui()->OnContinueButton();
  Seconds(0.2f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_TRUE(ControlsOn());
}

TEST_F(PauseSettings, AnUnsetPanelRootIsLoggedAndTheGameGoesOn) {
  StartPausable();
  Gui()->pauseGO = nullptr;
  Gui()->OnPauseButton();
  EXPECT_EQ(LinesContaining("pauseGO is unset"), 1);
  // No panel came up, yet Continue must still leave the game unpaused and with its controls, or
  // the player would be stuck.
  Gui()->OnContinueButton();
  Seconds(0.2f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_TRUE(ControlsOn());
}

// --- a reset freezes the level being left ----------------------------------------

TEST_F(PauseSettings, APuzzleCompletingUnderTheResetsFadeLeavesTheRecordAsReset) {
  StartPausable();
  Gui()->OnPauseButton();
  Gui()->OnShowResetConfirmation();
  Gui()->OnResetButton();
  // Far enough into the fade for the reset to be done, but with the old level still loaded and
  // able to write.
  Seconds(0.5f);
  // What a puzzle's completion and a trigger would write under the fade.
  Settings()->SavePuzzleLines("level0", 1, 1, 0, {1, 1, 2, 2});
  Settings()->SavePuzzleBoxState("level0", 0, true);
  Settings()->SaveTovrinInteraction("level0", 1);
  // The caller may still write to what it gets back, but during the reset that must not end up in
  // the record.
  Settings()->GetLevelProgress("level0").lastTovrinInteraction = 2;
  Settings()->SetLevelProgress(Settings()->GetLevelProgress("level0"), "level0");
  Settings()->CompleteLevel();
  EXPECT_FALSE(Settings()->saveData.levelsProgress.has_value());
  EXPECT_EQ(Settings()->saveData.currentLevel, 0);
  // One line for each refused call. There are seven because GetLevelProgress runs twice, the
  // second time as the argument of SetLevelProgress.
  EXPECT_EQ(LinesContaining("the progress was reset"), 7);
  Seconds(2.0f);
  ASSERT_FALSE(Gui()->IsLevelLoaded());
  // Once the level has gone the progress is written again.
  Settings()->SaveTovrinInteraction("level0", 1);
  EXPECT_TRUE(Settings()->saveData.levelsProgress.has_value());
}

}  // namespace
