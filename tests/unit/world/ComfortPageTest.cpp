// The "More options" page of the shipped pause / settings panel, through
// real taps: every option reaches the game at once, the page's close writes
// the options once, the next opening starts on the settings page; Escape on
// desktop; the mouse look follows the sensitivity slider.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LevelTestUtil.h"
#include "PanelTaps.h"
#include "gui/ComfortPage.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

// Drives the pause panel with taps, slider values and Escape, and checks that an option changes
// the running game at once while its write waits for the page to close or the application to
// pause. Tests take the store's flush count before a step and compare it afterwards, then parse
// the stored entry to see what was written. The fixture's helpers bring the game to the menu's
// settings or to a paused level, and the paths here name the settings box, the options page and
// its two columns.
const std::string BOX = "Canvas/PausePanel/PanelBox";
const std::string PAGE = "Canvas/PausePanel/OptionsBox";
const std::string COLUMN_A = PAGE + "/ColumnA";
const std::string COLUMN_B = PAGE + "/ColumnB";

class ComfortPageTest : public LevelTest {
 protected:
  void TearDown() override {
    // The text size slider changes static state in Text; one test here ends at 1.2, which later
    // tests would inherit.
    Text::SetReadingScale(1.0f);
    LevelTest::TearDown();
  }
  void Tap(const std::string& path) { TapOn(*this, path); }
  // Loads scene 0, the menu, and opens its settings. A failed ASSERT returns from this helper
  // only, so the calling test still runs on.
  void OpenInMenu() {
    ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
    Settings()->saveData.firstStart = false;
    Seconds(1.5f);
    Tap("Canvas/Menu/TopBar/SettingsButton");
    ASSERT_TRUE(Gui()->settingsOpen());
  }
  void PauseInLevel() {
    StartInLevel();
    Tap("Canvas/HUD/PauseButton");
    // Gives the panel time to open before anything on it is tapped.
    Seconds(0.3f);
    ASSERT_TRUE(Gui()->isPaused);
  }
  // Takes the parents into account, so a page left active under a closed panel counts as not
  // shown.
  bool PageShown() const { return Object(PAGE)->activeInHierarchy(); }
  bool BoxShown() const { return Object(BOX)->activeInHierarchy(); }
  std::string Label(const std::string& path) const { return Find<Text>(path)->text; }
  // The comfort entry as the store holds it (empty when none).
  std::string Stored() const {
    Result<std::string> text = Settings()->GetStringValue(ComfortOptions::STORE_KEY, true, "");
    // A failed read also comes back as an empty string, so an empty result alone does not prove
    // that the entry is absent.
    return text.ok() ? text.value() : "";
  }
};

struct ToggleCase {
  const char* name;
  const char* path;  // the toggle, under the page
  // A pointer to member lets one test body read the same option from the live settings and from
  // the parsed stored copy.
  bool ComfortOptions::*option;
};

class ComfortToggles : public ComfortPageTest, public ::testing::WithParamInterface<ToggleCase> {};

// Follows one option through a full round: off, tapped on in the live settings, written by the
// page's close, read back from the store, then shown as on when the page reopens and tapped off
// again.
TEST_P(ComfortToggles, ATapTurnsItOnAtOnceAndBackWritesItOnce) {
  OpenInMenu();
  Tap(BOX + "/Settings/MoreButton");
  ASSERT_TRUE(PageShown());
  EXPECT_FALSE(BoxShown());
  const std::string toggle = PAGE + "/" + GetParam().path;
  EXPECT_EQ(Label(toggle + "/State"), "Off");
  // Taken after the page is open, so only the tap and the close can add to it.
  const std::size_t flushes = memory->FlushCount();
  Tap(toggle);
  EXPECT_TRUE(Settings()->comfort.*GetParam().option);
  EXPECT_EQ(Label(toggle + "/State"), "On");
  EXPECT_EQ(memory->FlushCount(), flushes) << "nothing is written while the page is open";
  Tap(PAGE + "/BackButton");
  EXPECT_FALSE(PageShown());
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(memory->FlushCount(), flushes + 1);
  Result<ComfortOptions> stored = ReadComfort(Stored());
  ASSERT_TRUE(stored.ok()) << Stored();
  EXPECT_TRUE(stored.value().*GetParam().option);
  // A second tap on the reopened page turns it off again.
  Tap(BOX + "/Settings/MoreButton");
  EXPECT_EQ(Label(toggle + "/State"), "On");
  Tap(toggle);
  EXPECT_FALSE(Settings()->comfort.*GetParam().option);
  EXPECT_EQ(Label(toggle + "/State"), "Off");
}

INSTANTIATE_TEST_SUITE_P(
    Options, ComfortToggles,
    ::testing::Values(ToggleCase{"LeftHanded", "ColumnA/LeftHanded/Toggle", &ComfortOptions::leftHanded},
                      ToggleCase{"InvertLook", "ColumnA/InvertLook/Toggle", &ComfortOptions::invertLook},
                      ToggleCase{"ReduceMotion", "ColumnA/ReduceMotion/Toggle", &ComfortOptions::reduceMotion},
                      ToggleCase{"SymbolsOnLines", "ColumnB/SymbolsOnLines/Toggle", &ComfortOptions::symbolsOnLines},
                      ToggleCase{"ForgivingDrawing", "ColumnB/ForgivingDrawing/Toggle",
                                 &ComfortOptions::forgivingDrawing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComfortPageTest, BackWithoutAChangeWritesNothing) {
  OpenInMenu();
  const std::size_t flushes = memory->FlushCount();
  Tap(BOX + "/Settings/MoreButton");
  Tap(PAGE + "/BackButton");
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(memory->FlushCount(), flushes);
  // No entry is created at all, not even one holding the defaults.
  EXPECT_EQ(Stored(), "");
}

TEST_F(ComfortPageTest, InALevelTheOptionsTakeEffectWhilePaused) {
  PauseInLevel();
  // Read before the page opens, so that the label is compared with the level's view and not with
  // something the page has set.
  const float sceneView = PlayerCamera()->fieldOfView;
  Tap(BOX + "/Settings/MoreButton");
  ASSERT_TRUE(PageShown());
  // The two escaped bytes are the degree sign in UTF-8. The view is rounded to the nearest whole
  // number, so 59.6 would read as 60°.
  EXPECT_EQ(Label(COLUMN_A + "/FieldOfView/Slider/Track/Handle/Value"),
            std::to_string(int(std::lround(sceneView))) + "\xC2\xB0")
      << "with no choice made the level's own view is shown";
  // Showing the level's view must not count as choosing it; the option stays unset until the
  // slider moves.
  EXPECT_FALSE(Settings()->comfort.fieldOfView.has_value());
  Tap(COLUMN_A + "/LeftHanded/Toggle");
  EXPECT_TRUE(Gui()->leftHanded());
  // Setting the slider's value has to reach the camera immediately, with no frame in between and
  // the level still paused.
  Find<Slider>(COLUMN_A + "/FieldOfView/Slider")->SetValue(82.0f);
  EXPECT_FLOAT_EQ(PlayerCamera()->fieldOfView, 82.0f);
  EXPECT_EQ(Label(COLUMN_A + "/FieldOfView/Slider/Track/Handle/Value"), "82\xC2\xB0");
  Find<Slider>(COLUMN_B + "/TextSize/Slider")->SetValue(1.5f);
  EXPECT_FLOAT_EQ(Settings()->comfort.textScale, 1.5f);
  EXPECT_FLOAT_EQ(Text::readingScale(), 1.5f);
  EXPECT_EQ(Label(COLUMN_B + "/TextSize/Slider/Track/Handle/Value"), "150 %");
  Find<Slider>(COLUMN_B + "/TextSize/Slider")->SetValue(1.2f);
  // The scale is shown as a percentage, so 1.2 reads as 120 %.
  EXPECT_EQ(Label(COLUMN_B + "/TextSize/Slider/Track/Handle/Value"), "120 %");
}

// The panel closing under the open page (its continue control, the level
// end, the way to the menu) is the page's close too; the next opening starts
// on the settings page.
TEST_F(ComfortPageTest, ThePanelClosingUnderThePageWritesOnceAndReopensOnSettings) {
  PauseInLevel();
  Tap(BOX + "/Settings/MoreButton");
  Tap(COLUMN_A + "/InvertLook/Toggle");
  const std::size_t flushes = memory->FlushCount();
  // Closes the whole panel without touching the page's own back button, so the page has to notice
  // that it was closed from outside.
  Gui()->OnContinueButton();
  Seconds(0.3f);
  ASSERT_FALSE(Gui()->isPaused);
  // The record's save at the close and the options' write.
  EXPECT_EQ(memory->FlushCount(), flushes + 2);
  ASSERT_TRUE(ReadComfort(Stored()).ok());
  EXPECT_TRUE(ReadComfort(Stored()).value().invertLook);
  Tap("Canvas/HUD/PauseButton");
  Seconds(0.3f);
  ASSERT_TRUE(Gui()->isPaused);
  EXPECT_TRUE(BoxShown());
  // The settings section inside the box must be active too, or the reopened panel would show an
  // empty frame.
  EXPECT_TRUE(Object(BOX + "/Settings")->activeInHierarchy());
  EXPECT_FALSE(PageShown());
  Tap(BOX + "/Settings/MoreButton");
  Tap(COLUMN_B + "/SymbolsOnLines/Toggle");
  const std::size_t beforeEnd = memory->FlushCount();
  Gui()->HideHudForLevelEnd();
  // Checked straight after the call, with no time passing: the write happens within the close
  // itself. Here the options are the only thing flushed.
  EXPECT_EQ(memory->FlushCount(), beforeEnd + 1);
  EXPECT_TRUE(ReadComfort(Stored()).value().symbolsOnLines);
}

TEST_F(ComfortPageTest, AFailedWriteIsLoggedAndTriedAgainAtTheNextClose) {
  OpenInMenu();
  Tap(BOX + "/Settings/MoreButton");
  Tap(COLUMN_A + "/ReduceMotion/Toggle");
  // Set after the toggle, so the failure hits the write made by the close.
  memory->SetFlushFails(true);
  Tap(PAGE + "/BackButton");
  EXPECT_EQ(LinesContaining("Comfort options not saved"), 1);
  EXPECT_TRUE(Settings()->comfort.reduceMotion) << "kept for this run";
  memory->SetFlushFails(false);
  // Counted after the failed attempt, so it does not matter whether that one was counted.
  const std::size_t flushes = memory->FlushCount();
  Tap(BOX + "/Settings/MoreButton");
  Tap(PAGE + "/BackButton");
  // Nothing was toggled on this visit, so the flush can only come from the change still pending
  // since the failure. A plain visit without a change writes nothing.
  EXPECT_EQ(memory->FlushCount(), flushes + 1);
  EXPECT_TRUE(ReadComfort(Stored()).value().reduceMotion);
}

TEST_F(ComfortPageTest, GoingToTheBackgroundWithThePageOpenWritesTheChange) {
  OpenInMenu();
  Tap(BOX + "/Settings/MoreButton");
  Tap(COLUMN_B + "/ForgivingDrawing/Toggle");
  world.SetApplicationPaused(true);
  // No tick runs after the pause call: the entry must already be stored when it returns, since a
  // paused application may not get another frame.
  ASSERT_TRUE(ReadComfort(Stored()).ok()) << Stored();
  EXPECT_TRUE(ReadComfort(Stored()).value().forgivingDrawing);
  world.SetApplicationPaused(false);
  const std::size_t flushes = memory->FlushCount();
  Tap(PAGE + "/BackButton");
  EXPECT_EQ(memory->FlushCount(), flushes) << "already written";
}

TEST_F(ComfortPageTest, UnsetControlsAreNamedInOneLineAndTheRestWorks) {
  OpenInMenu();
  ComfortPage* page = Find<ComfortPage>(PAGE);
  ASSERT_NE(page, nullptr);
  // Cleared before the page opens, because the opening is what reports missing controls. Both
  // names are expected in a single line.
  page->invertLookLabel = nullptr;
  page->textScaleSlider = nullptr;
  Tap(BOX + "/Settings/MoreButton");
  EXPECT_EQ(LinesContaining("ComfortPage: unset invertLookLabel, textScaleSlider"), 1);
  // This toggle has lost its label but must still change the option; the next one shows that a
  // complete control keeps updating its own label.
  Tap(COLUMN_A + "/InvertLook/Toggle");
  EXPECT_TRUE(Settings()->comfort.invertLook);
  Tap(COLUMN_A + "/LeftHanded/Toggle");
  EXPECT_EQ(Label(COLUMN_A + "/LeftHanded/Toggle/State"), "On");
}

// --- desktop ------------------------------------------------------------------

void PressEscape(LevelTest& test) {
  // Press and release each get their own tick, so the game sees one complete key stroke and a
  // later call counts as a new press.
  Input::InjectKey("Escape", true);
  test.Tick();
  Input::InjectKey("Escape", false);
  test.Tick();
}

TEST_F(ComfortPageTest, EscapeOpensThePauseInALevelAndClosesIt) {
  StartInLevel();
  PressEscape(*this);
  EXPECT_TRUE(Gui()->isPaused);
  EXPECT_TRUE(Object("Canvas/PausePanel")->activeSelf());
  Seconds(0.3f);
  PressEscape(*this);
  // A second Escape during the 0.1 s close changes nothing.
  PressEscape(*this);
  Seconds(0.3f);
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_FALSE(Object("Canvas/PausePanel")->activeSelf());
  // Closing the pause also brings the movement joystick back.
  EXPECT_TRUE(Gui()->moveJoy->gameObject().activeSelf());
  // Not while the HUD hides the pause button (the end screen, the tutorial's first step).
  Gui()->HideGameGUI();
  PressEscape(*this);
  Seconds(0.3f);
  EXPECT_FALSE(Gui()->isPaused);
  Gui()->ShowPauseButton();
  // One frame with the pause button back, so that the next Escape finds it available.
  Tick();
  // From the options page as well.
  PressEscape(*this);
  Seconds(0.3f);
  Tap(BOX + "/Settings/MoreButton");
  ASSERT_TRUE(PageShown());
  // Escape leaves the pause entirely from here; it does not step back to the settings page first.
  PressEscape(*this);
  Seconds(0.3f);
  EXPECT_FALSE(Gui()->isPaused);
}

TEST_F(ComfortPageTest, EscapeInTheMenuClosesOnlyAnOpenSettingsScreen) {
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Seconds(1.5f);
  PressEscape(*this);
  EXPECT_FALSE(Gui()->settingsOpen());
  EXPECT_FALSE(Object("Canvas/PausePanel")->activeSelf());
  // With no settings open, Escape must not count as the tap that starts the game either.
  EXPECT_FALSE(Gui()->playAccepted());
  Tap("Canvas/Menu/TopBar/SettingsButton");
  ASSERT_TRUE(Gui()->settingsOpen());
  PressEscape(*this);
  EXPECT_FALSE(Gui()->settingsOpen());
  EXPECT_FALSE(Object("Canvas/PausePanel")->activeSelf());
  // Closing the settings returns to the menu's start prompt.
  EXPECT_TRUE(Object("Canvas/Menu/TapText")->activeSelf());
}

// Degrees the body turns for a right-button mouse drag of 40 pixels.
float YawOfAMouseDrag(LevelTest& test) {
  FirstPersonController* fpc = test.Fpc();
  // A right-button drag is the mouse look's alone, not a touch on the look pad.
  Input::mouseAsTouch = false;
  const float before = fpc->transform().rotation().EulerAngles().y;
  const Vector2 at{1000, 300};
  Input::InjectMouseMove(at);
  // The pointer is put in place and given a frame before the button goes down, so the jump to the
  // start position is not part of the measured drag.
  test.Tick();
  Input::InjectMouseButton(3, true, at);
  test.Tick();
  Input::InjectMouseMove(at + Vector2{40, 0});
  test.Tick();
  Input::InjectMouseButton(3, false, at + Vector2{40, 0});
  test.Tick();
  float turned = fpc->transform().rotation().EulerAngles().y - before;
  // Angles wrap at 360, so the difference is brought back to the short way round: from 350 to 10
  // gives -340, which becomes 20.
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  return turned;
}

TEST_F(ComfortPageTest, TheMouseLookFollowsTheSensitivitySlider) {
  StartInLevel();
  Seconds(0.5f);
  struct Row {
    float slider;
  };
  float atFull = 0;
  // Full sensitivity must come first, because its yaw is the divisor for the later rows.
  for (const Row row : {Row{1.0f}, Row{0.25f}, Row{0.1f}}) {
    SCOPED_TRACE(row.slider);
    Tap("Canvas/HUD/PauseButton");
    Seconds(0.3f);
    Gui()->sensitivitySlider->SetValue(row.slider);
    // One slider feeds both the mouse look and the touch look pad, so both values are checked.
    EXPECT_FLOAT_EQ(Fpc()->mouseSensitivity, row.slider);
    EXPECT_FLOAT_EQ(Gui()->lookPad->sensitivity, row.slider);
    // The drag is measured in the running level, after the panel has closed.
    Gui()->OnContinueButton();
    Seconds(0.5f);
    const float yaw = YawOfAMouseDrag(*this);
    if (row.slider == 1.0f) {
      atFull = yaw;
      // Guards the division below: without a clear turn at full sensitivity the ratios would mean
      // nothing.
      ASSERT_GT(std::fabs(atFull), 0.5f);
    } else {
      // The turn must scale in proportion: a slider at 0.25 gives a quarter of the full yaw,
      // within 0.02 of that ratio.
      EXPECT_NEAR(yaw / atFull, row.slider, 0.02f);
    }
  }
}

TEST_F(ComfortPageTest, ALevelLoadGivesTheMouseLookTheRecordsSensitivity) {
  StartInLevel();
  // The value comes from the saved record, and no slider is touched in this test, so both look
  // inputs can only have received it while the level was starting.
  const float saved = Settings()->saveData.options.sensitivity;
  ASSERT_NE(saved, 1.0f) << "the controller's own default would pass unseen";
  EXPECT_FLOAT_EQ(Gui()->lookPad->sensitivity, saved);
  EXPECT_FLOAT_EQ(Fpc()->mouseSensitivity, saved);
}

}  // namespace
