// The tutorial manager on the shipped menu and tutorial scenes: the three
// saved steps, the controls step's bars, fingers and hints, the puzzle step's
// two fingers, one step at a time across the menu and a reset, and the
// missing pieces it steps over.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "TutorialWorld.h"

using namespace tv;
using namespace tv::tutorialtest;

namespace {

// Drives the tutorial manager through real level loads at a fixed frame time and checks what is
// shown, playing, logged and saved. A test usually saves a step number, loads the tutorial and
// plays it through the helpers of TutorialWorld, which feed look drags, body moves and touches.
// Waits are summed from the manager's own time constants plus a small margin, so the checks depend
// on how many frames went before them. The parameterised fixtures run one script over a table:
// start steps, menu fields set to null, and level objects renamed or destroyed. Progress and the
// saved step carry over within a test, so the order of its actions matters.
class TutorialSteps : public TutorialWorld {};

// One row of the start table: a saved step and the state expected one frame after the load has
// ended.
struct InitCase {
  const char* name;
  int step;
  bool hudAtLoad;     // pause button, look pad and joystick shown after the load
  bool howToShown;    // the controls step's first hint
  // True for the controls step and the puzzle step alike; false once the saved step is 2 or more.
  bool stepRunning;
};

class InitTable : public TutorialWorld, public ::testing::WithParamInterface<InitCase> {};

// The checks up to the early return hold for each row; the rest follows step 0 into step 1, so
// that the hand-over between the two steps is covered as well.
TEST_P(InitTable, TheSavedStepChoosesWhatTheTutorialShows) {
  const InitCase& c = GetParam();
  StartTutorial(c.step);
  Tick();
  EXPECT_EQ(Manager()->currentStep, c.step);
  EXPECT_EQ(PauseShown(), c.hudAtLoad);
  EXPECT_EQ(LookPadShown(), c.hudAtLoad);
  EXPECT_EQ(JoystickShown(), c.hudAtLoad);
  EXPECT_EQ(Shown(Manager()->_howToStepGO), c.howToShown);
  EXPECT_EQ(Manager()->stepRunning(), c.stepRunning);
  EXPECT_FALSE(Shown(Manager()->_lookStepGO));
  EXPECT_FALSE(Shown(Manager()->_moveStepGO));
  // The other rows are finished here: PlayControlsStep would have no look or move hint to work
  // through.
  if (c.step != 0) return;
  // Step 0 ends by saving step 1 and starting the puzzle step.
  const int savesBefore = LinesContaining("Save All");
  PlayControlsStep();
  EXPECT_EQ(Settings()->saveData.tutorialStep, 1);
  // Exactly one more save: ending the step writes once, and starting the puzzle step writes
  // nothing itself.
  EXPECT_EQ(LinesContaining("Save All"), savesBefore + 1);
  EXPECT_EQ(Manager()->currentStep, 1);
  EXPECT_TRUE(Manager()->stepRunning()) << "the puzzle step";
  EXPECT_TRUE(PauseShown());
  EXPECT_TRUE(LookPadShown());
  EXPECT_TRUE(JoystickShown());
}

// The value 7 stands for any number past the last step: it is kept as currentStep, but nothing
// runs and the controls are shown, just as with 2.
INSTANTIATE_TEST_SUITE_P(Steps, InitTable,
                         ::testing::Values(InitCase{"Controls", 0, false, true, true},
                                           InitCase{"Puzzle", 1, true, false, true},
                                           InitCase{"Done", 2, true, false, false},
                                           InitCase{"PastDone", 7, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one bar from empty to full by counted frames. The axes add up without sign, so a drag of
// (60, -40) counts as 100 px, the same as (100, 0).
TEST_F(TutorialSteps, TheLookBarFillsFromTheLookAxesAndTheFingerFadesPastAFifth) {
  StartTutorial(0);
  TutorialManager& m = *Manager();
  Seconds(TutorialManager::HOW_TO_SECONDS + 0.1f);
  EXPECT_TRUE(m._tutorialHintHowToEffect->isPlaying()) << "the how-to fades out";
  EXPECT_FALSE(LookPadShown());
  Seconds(TutorialManager::HOW_TO_FADE_SECONDS);
  EXPECT_TRUE(Shown(m._lookStepGO));
  EXPECT_TRUE(LookPadShown());
  EXPECT_FALSE(JoystickShown());
  Seconds(TutorialManager::HINT_SETTLE_SECONDS + 0.05f);
  // Either effect may be the one running at this moment, as the finger has a horizontal and a
  // vertical stroke; the check accepts both.
  EXPECT_TRUE(m._lookFingerXEffect->isPlaying() || m._lookFingerYEffect->isPlaying()) << "the finger loops";
  EXPECT_FLOAT_EQ(m.lookProgress(), 0.0f);

  // 100 px of drag a frame is 10 on the axis: 0.015 of the bar.
  for (int i = 0; i < 13; ++i) LookFrame({60, -40});
  EXPECT_NEAR(m.lookProgress(), 13 * 0.015f, 1e-4f);
  EXPECT_NEAR(m._lookFillBar->fillAmount(), m.lookProgress(), 1e-5f);
  EXPECT_FALSE(m._lookFingerAlpha->isPlaying()) << "0.195 is not past 0.2";
  // The 14th frame brings the bar to 14 x 0.015 = 0.21, the first value past the 0.2 at which the
  // finger starts to fade.
  LookFrame({100, 0});
  EXPECT_TRUE(m._lookFingerAlpha->isPlaying());
  EXPECT_FALSE(m._lookFingerAlpha->isForward());
  EXPECT_TRUE(m._lookFingerXEffect->isPlaying() || m._lookFingerYEffect->isPlaying()) << "strokes go on during the fade";
  Seconds(m._lookFingerAlpha->duration() + 0.05f);
  EXPECT_FALSE(m._lookFingerXEffect->isPlaying());
  EXPECT_FALSE(m._lookFingerYEffect->isPlaying()) << "stopped at the fade's end";

  // About 667 on the axes in all fill the bar: 66 more frames of 10 reach 0.99, the 67th passes 1.
  for (int i = 0; i < 52; ++i) LookFrame({100, 0});
  // 13 + 1 + 52 = 66 frames so far, so the bar stands at 0.99 and the hint must still be up.
  EXPECT_LT(m.lookProgress(), 1.0f);
  EXPECT_TRUE(Shown(m._lookStepGO));
  LookFrame({100, 0});
  EXPECT_GE(m.lookProgress(), 1.0f);
  EXPECT_FLOAT_EQ(m._lookFillBar->fillAmount(), 1.0f);
  EXPECT_TRUE(m._tutorialHintLookEffect->isPlaying());
  EXPECT_FALSE(m._tutorialHintLookEffect->isForward());
  Seconds(m._tutorialHintLookEffect->duration() + 0.05f);
  EXPECT_FALSE(Shown(m._lookStepGO)) << "hidden at the end of its fade";
  // The move hint and the joystick are checked only after this further wait, since the look hint's
  // own fade comes first.
  Seconds(TutorialManager::HINT_OUT_SECONDS);
  EXPECT_TRUE(Shown(m._moveStepGO));
  EXPECT_TRUE(JoystickShown());
}

TEST_F(TutorialSteps, WithAMouseTheLookIsMeasuredFromItsTravelAlone) {
  StartTutorial(0);
  TutorialManager& m = *Manager();
  // Places the pointer while the how-to is still up. This makes the mouse present and gives the
  // travel a starting point, so the jump to (400, 300) does not reach the bar.
  Input::InjectMouseMove({400, 300});
  Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS + TutorialManager::HINT_SETTLE_SECONDS +
          0.05f);
  ASSERT_TRUE(Input::mousePresent());
  ASSERT_FLOAT_EQ(m.lookProgress(), 0.0f);
  // 100 px of mouse travel a frame (60 across, 40 down): 100 x 0.1 x 0.0015 of the bar; the pad's axes do not count.
  float x = 400, y = 300;
  // The signs alternate, so the pointer swings between (400, 300) and (460, 260) and stays in a
  // small area while each frame still adds 100 px of travel.
  for (int i = 0; i < 30; ++i) {
    x += (i % 2 == 0) ? 60.0f : -60.0f;
    y += (i % 2 == 0) ? -40.0f : 40.0f;
    Input::InjectMouseMove({x, y});
    // If the pad counted, 1000 px would add 0.15 a frame and fill the bar within seven frames, far
    // from the 0.45 expected after thirty.
    Gui()->lookPad->InjectDelta({500, 500});
    Tick();
  }
  EXPECT_NEAR(m.lookProgress(), 30 * 100 * 0.1f * 0.0015f, 1e-4f);
  // About 6,667 px in all: 66 frames of 100 stay below, the 67th fills it.
  for (int i = 30; i < 66; ++i) {
    x += (i % 2 == 0) ? 100.0f : -100.0f;
    Input::InjectMouseMove({x, y});
    Tick();
  }
  EXPECT_LT(m.lookProgress(), 1.0f);
  Input::InjectMouseMove({x + 100, y});
  Tick();
  EXPECT_GE(m.lookProgress(), 1.0f);
}

TEST_F(TutorialSteps, OnlyHorizontalWalkingFillsTheMoveBarAndTheStepEndsWithTheHudBack) {
  StartTutorial(0);
  TutorialManager& m = *Manager();
  Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS + TutorialManager::HINT_SETTLE_SECONDS +
          0.1f);
  LookUntilDone();
  // The body is put on the path before the move bar starts to measure; the zero progress asserted
  // below shows that this jump is not counted.
  WarpTo(ON_THE_PATH);
  Seconds(TutorialManager::HINT_OUT_SECONDS + TutorialManager::HINT_SETTLE_SECONDS + 0.1f);
  ASSERT_TRUE(Shown(m._moveStepGO));
  ASSERT_FLOAT_EQ(m.moveProgress(), 0.0f);
  EXPECT_TRUE(m._moveFingerXEffect->isPlaying() || m._moveFingerYEffect->isPlaying());

  // Up the stairs' height and back: nothing counts.
  WarpTo(ON_THE_PATH + Vector3{0, 1.2f, 0});
  WarpTo(ON_THE_PATH);
  EXPECT_NEAR(m.moveProgress(), 0.0f, 1e-4f);
  // 1 m across and 2 m along: 0.15.
  WarpTo(ON_THE_PATH + Vector3{1, 0, 0});
  WarpTo(ON_THE_PATH + Vector3{1, 0, 2});
  EXPECT_NEAR(m.moveProgress(), 0.15f, 2e-3f);
  EXPECT_NEAR(m._moveFillBar->fillAmount(), m.moveProgress(), 1e-5f);
  EXPECT_FALSE(m._moveFingerAlpha->isPlaying());
  // From x = 1 to x = -1 is two metres, at 0.05 a metre another 0.1: 0.15 becomes 0.25 and passes
  // the finger's limit.
  WarpTo(ON_THE_PATH + Vector3{-1, 0, 2});
  EXPECT_NEAR(m.moveProgress(), 0.25f, 2e-3f);
  EXPECT_TRUE(m._moveFingerAlpha->isPlaying()) << "past 0.2";
  Seconds(m._moveFingerAlpha->duration() + 0.05f);
  EXPECT_FALSE(m._moveFingerXEffect->isPlaying());
  EXPECT_FALSE(m._moveFingerYEffect->isPlaying());

  WalkUntilDone();
  EXPECT_GE(m.moveProgress(), 1.0f);
  EXPECT_FALSE(PauseShown());
  // A full bar alone does not end the step: the save and the return of the controls come after the
  // hint has gone out, so both are checked on either side of that wait.
  EXPECT_EQ(Settings()->saveData.tutorialStep, 0);
  Seconds(TutorialManager::HINT_OUT_SECONDS + 0.05f);
  EXPECT_FALSE(Shown(m._moveStepGO));
  EXPECT_TRUE(PauseShown()) << "the pause button comes back with the controls";
  EXPECT_TRUE(LookPadShown());
  EXPECT_TRUE(JoystickShown());
  EXPECT_TRUE(m._lookPadAlpha->isForward());
  EXPECT_TRUE(m._moveJoyAlpha->isForward());
  EXPECT_EQ(Settings()->saveData.tutorialStep, 1);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(m._lookPadAlpha->_canvasGroup->alpha, 1.0f);
  EXPECT_FLOAT_EQ(m._moveJoyAlpha->_canvasGroup->alpha, 1.0f);
}

// --- the puzzle step ------------------------------------------------------------------------------

GameObject* FirstFinger(TutorialWorld& w) { return w.Object(TutorialManager::FIRST_FINGER_PATH); }
// Searches by path at each call, so no pointer is kept from a level that has since been unloaded.
GameObject* SecondFinger(TutorialWorld& w) { return w.Object(TutorialManager::SECOND_FINGER_PATH); }

// Runs the whole puzzle step on one clock. Draw also takes time, one frame for each cell and one
// for the release, so the five cells of the first pair cost six frames.
TEST_F(TutorialSteps, TheFirstFingerComesAFewTenthsAfterThePanAndTheSecondOnlyIfTheDoorIsStillShut) {
  StartTutorial(1);
  ASSERT_NE(FirstFinger(*this), nullptr);
  ASSERT_NE(SecondFinger(*this), nullptr);
  EXPECT_FALSE(FirstFinger(*this)->activeSelf());
  EXPECT_FALSE(SecondFinger(*this)->activeSelf());
  EnterDoorPuzzle();
  // The block on the state trigger comes with the first finger, not with the entry into the
  // puzzle, hence one check before the finger and one after.
  EXPECT_FALSE(PlayerController::Instance()->blockStateTrigger());
  Seconds(0.25f);
  EXPECT_FALSE(FirstFinger(*this)->activeSelf());
  Seconds(0.1f);
  EXPECT_TRUE(FirstFinger(*this)->activeSelf());
  EXPECT_TRUE(PlayerController::Instance()->blockStateTrigger());
  const Transform& canvas = *FirstFinger(*this)->transform().parent();
  // The finger is last but one among its siblings: with ten children its index would be 8. Later
  // siblings are drawn on top.
  EXPECT_EQ(FirstFinger(*this)->transform().GetSiblingIndex() + 2, canvas.childCount()) << "drawn over the grid";

  // The first pair, down and right as the first finger shows.
  Seconds(1.0f);
  Draw(FIRST_PAIR_SOLVED);
  ASSERT_TRUE(Manager()->puzzleLinkCompleted);
  // The fade sits on the container's first child, while the container itself is what gets switched
  // off at the end.
  auto* firstFade = FirstFinger(*this)->transform().GetChild(0)->gameObject().GetComponent<UIAlpha>();
  Seconds(0.3f);
  EXPECT_TRUE(FirstFinger(*this)->activeSelf()) << "the 1.5 s wait had not ended";
  Seconds(0.3f);
  EXPECT_TRUE(firstFade->isPlaying() || !FirstFinger(*this)->activeSelf());
  Seconds(firstFade->duration());
  EXPECT_FALSE(FirstFinger(*this)->activeSelf());
  // Since the end of the draw, 0.3 + 0.3 s and the fade's length have passed. This wait brings the
  // total to the countdown less 0.3 s plus that length; the next 0.4 s carries it over.
  Seconds(TutorialManager::SECOND_FINGER_COUNTDOWN - 0.9f);
  EXPECT_FALSE(SecondFinger(*this)->activeSelf());
  Seconds(0.4f);
  ASSERT_TRUE(SecondFinger(*this)->activeSelf()) << "8 s after the first link, still unsolved";

  // Every cycle starts from the anchor: right and down strokes back at their start.
  auto& right = dynamic_cast<RectTransform&>(*SecondFinger(*this)->transform().GetChild(0));
  // The down stroke is a child of the right stroke, which is a child of the container that moves
  // up, so each stroke carries the later ones. Together they trace the solution 4, 1, 2, 5: up,
  // right, down.
  auto& down = dynamic_cast<RectTransform&>(*right.GetChild(0));
  auto* up = SecondFinger(*this)->GetComponent<UITransform>();
  bool sawRestart = false;
  // A new cycle shows as the up stroke going from stopped to playing. The state is read before the
  // tick and compared after it; 400 frames bound the search if no cycle begins.
  for (int i = 0; i < 400 && !sawRestart; ++i) {
    const bool wasUp = up->isPlaying();
    Tick();
    if (!wasUp && up->isPlaying()) {
      sawRestart = true;
      EXPECT_NEAR(right.anchoredPosition().x, 0.0f, 1e-3f);
      EXPECT_NEAR(down.anchoredPosition().y, 0.0f, 1e-3f);
    }
  }
  EXPECT_TRUE(sawRestart);

  // The detour: the second finger fades once the last pair is joined.
  Draw(SECOND_PAIR_SOLVED);
  Tick();
  EXPECT_TRUE(door->isCompleted);
  Seconds(0.7f);
  EXPECT_FALSE(SecondFinger(*this)->activeSelf());
  EXPECT_FALSE(Manager()->stepRunning()) << "the step has ended";
}

// With both pairs joined before the countdown ends, no link is left to draw, so the step can end
// only when its level is left.
TEST_F(TutorialSteps, ASolveWithinTheCountdownShowsNoSecondFinger) {
  StartTutorial(1);
  EnterDoorPuzzle();
  Seconds(2.0f);
  Draw(SECOND_PAIR_SOLVED);
  Draw(FIRST_PAIR_SOLVED);
  Tick();
  ASSERT_TRUE(door->isCompleted);
  // The level end would unload the scene before the countdown ends: held back here.
  level->SetEnabled(false);
  Seconds(TutorialManager::SECOND_FINGER_COUNTDOWN + 2.0f);
  EXPECT_FALSE(SecondFinger(*this)->activeSelf());
  EXPECT_FALSE(FirstFinger(*this)->activeSelf());
  EXPECT_TRUE(Manager()->stepRunning()) << "it waits for a link that never comes, until the level unloads";
  level->SetEnabled(true);
  Seconds(LevelBase::LEVEL_END_LOAD_SECONDS + 0.5f);
  AwaitLevel();
  EXPECT_EQ(Gui()->activeLevel()->LEVEL_ID, "level0");
  EXPECT_FALSE(Manager()->stepRunning());
}

// --- one step at a time, inside its level ----------------------------------------------------------

TEST_F(TutorialSteps, TheMenuDuringTheControlsStepStopsItAndTheNextVisitRunsOneStep) {
  StartTutorial(0);
  Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS + 1.0f);
  ASSERT_TRUE(Shown(Manager()->_lookStepGO));
  // Ten frames fill 0.15 of the bar, under the finger's 0.2 limit, so the finger is still looping
  // when the menu is asked for.
  for (int i = 0; i < 10; ++i) LookFrame({100, 0});
  // Half way through the pad's fade back out, so the next level would find it half shown.
  Gui()->GoToMenu();
  Seconds(GameGUI::GO_TO_MENU_SECONDS + 0.5f);
  ASSERT_FALSE(Gui()->IsLevelLoaded());
  EXPECT_FALSE(Manager()->stepRunning());
  EXPECT_FALSE(Shown(Manager()->_lookStepGO));
  EXPECT_FALSE(Shown(Manager()->_howToStepGO));
  EXPECT_FALSE(Manager()->_lookFingerXEffect->isPlaying());
  EXPECT_FALSE(Manager()->_lookFingerYEffect->isPlaying());
  // The pad's opacity must be whole again, or the next level would start with a half faded pad.
  EXPECT_FLOAT_EQ(Manager()->_lookPadAlpha->_canvasGroup->alpha, 1.0f);
  Seconds(10.0f);
  EXPECT_EQ(Settings()->saveData.tutorialStep, 0) << "nothing ran on over the menu";

  Gui()->OnTapToPlayClicked();
  AwaitLevel();
  // The first level was unloaded on the way to the menu, so the pointers set by StartTutorial are
  // stale and must be fetched again before use.
  level = dynamic_cast<Tutorial*>(Gui()->activeLevel());
  door = level->doorPuzzle.Get();
  EXPECT_TRUE(Shown(Manager()->_howToStepGO)) << "shown whole again";
  EXPECT_FLOAT_EQ(Manager()->_tutorialHintHowToEffect->_canvasGroup->alpha, 1.0f);
  PlayControlsStep();
  Seconds(3.0f);
  EXPECT_EQ(Settings()->saveData.tutorialStep, 1);
  // The single line comes from the stop on leaving for the menu; the second visit found nothing
  // running to stop.
  EXPECT_EQ(LinesContaining("still running is stopped"), 1);
}

TEST_F(TutorialSteps, AResetDuringThePuzzleStepLeavesNoStepRunning) {
  StartTutorial(1);
  EnterDoorPuzzle();
  Seconds(0.5f);
  ASSERT_TRUE(FirstFinger(*this)->activeSelf());
  ASSERT_TRUE(Manager()->stepRunning());
  Gui()->OnPauseButton();
  Gui()->OnShowResetConfirmation();
  Gui()->OnResetButton();
  Seconds(GameGUI::GO_TO_MENU_SECONDS + 0.5f);
  ASSERT_FALSE(Gui()->IsLevelLoaded());
  EXPECT_FALSE(Manager()->stepRunning());
  EXPECT_EQ(Settings()->saveData.tutorialStep, 0);
}

// The load starts one controls step and each Init another. Were the older two left running, the
// saved step could go up three times instead of once.
TEST_F(TutorialSteps, InitStopsAStepStillRunningBeforeItStartsItsOwn) {
  StartTutorial(0);
  Seconds(1.0f);
  Manager()->Init(0);
  Manager()->Init(0);
  PlayControlsStep();
  Seconds(1.0f);
  EXPECT_EQ(Settings()->saveData.tutorialStep, 1) << "one step added one";
  EXPECT_EQ(LinesContaining("still running is stopped"), 2);
}

// Stops in the middle of the look hint, when the pad is back but the joystick is still hidden, so
// the controls have to be restored from a partly shown state.
TEST_F(TutorialSteps, SkippingTheControlsStepMidWayGivesTheHudBack) {
  StartTutorial(0);
  Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS + 0.3f);
  ASSERT_TRUE(Shown(Manager()->_lookStepGO));
  ASSERT_FALSE(JoystickShown());
  Manager()->Init(2);
  Tick();
  EXPECT_FALSE(Manager()->stepRunning());
  EXPECT_FALSE(Shown(Manager()->_lookStepGO));
  EXPECT_TRUE(PauseShown());
  EXPECT_TRUE(LookPadShown());
  EXPECT_TRUE(JoystickShown());
  EXPECT_EQ(Settings()->saveData.tutorialStep, 0) << "skipping saves nothing";
}

// --- missing pieces: one line each, the step runs on ------------------------------------------------

struct MissingMenuPiece {
  const char* name;
  const char* field;
  // Clears the field on the manager that lives in the menu scene; it has to run after the menu is
  // up and before the tutorial load starts the step.
  std::function<void(TutorialManager&)> drop;
};

class MissingMenuPieces : public TutorialWorld, public ::testing::WithParamInterface<MissingMenuPiece> {};

TEST_P(MissingMenuPieces, AreLoggedOnceAndTheControlsStepStillEnds) {
  const MissingMenuPiece& c = GetParam();
  // StartTutorial is not used because it leaves no gap between menu and load. As a result level
  // and door stay null here, and helpers that need the door must not be called.
  StartMenu();
  c.drop(*Manager());
  Settings()->LoadLevel(0);
  AwaitLevel();
  PlayControlsStep();
  Seconds(1.0f);
  EXPECT_EQ(LinesContaining(std::string(c.field) + " is not set"), 1) << c.field;
  EXPECT_EQ(Settings()->saveData.tutorialStep, 1);
  EXPECT_FALSE(Shown(Manager()->_lookStepGO));
  EXPECT_FALSE(Shown(Manager()->_moveStepGO));
  // The pointer is tested first so that the check also holds for a manager without this effect.
  EXPECT_FALSE(Manager()->_lookFingerXEffect && Manager()->_lookFingerXEffect->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MissingMenuPieces,
    ::testing::Values(
        MissingMenuPiece{"HowTo", "_howToStepGO", [](TutorialManager& m) { m._howToStepGO = nullptr; }},
        MissingMenuPiece{"LookHint", "_tutorialHintLookEffect", [](TutorialManager& m) { m._tutorialHintLookEffect = nullptr; }},
        MissingMenuPiece{"LookFingerFade", "_lookFingerAlpha", [](TutorialManager& m) { m._lookFingerAlpha = nullptr; }},
        MissingMenuPiece{"LookBar", "_lookFillBar", [](TutorialManager& m) { m._lookFillBar = nullptr; }},
        MissingMenuPiece{"MoveBar", "_moveFillBar", [](TutorialManager& m) { m._moveFillBar = nullptr; }},
        MissingMenuPiece{"MoveHint", "_tutorialHintMoveEffect", [](TutorialManager& m) { m._tutorialHintMoveEffect = nullptr; }},
        MissingMenuPiece{"PadFade", "_lookPadAlpha", [](TutorialManager& m) { m._lookPadAlpha = nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingLevelPiece {
  const char* name;
  const char* line;
  std::function<void(TutorialWorld&)> drop;
  // False only where the second container itself cannot be found; losing the first finger or a
  // fade does not keep the second finger away.
  bool secondFingerShows;
};

class MissingLevelPieces : public TutorialWorld, public ::testing::WithParamInterface<MissingLevelPiece> {};

TEST_P(MissingLevelPieces, AreLoggedOnceAndThePuzzleStepRunsOn) {
  const MissingLevelPiece& c = GetParam();
  // Loading with step 2 starts no step, so the objects can be changed before Init(1) looks for
  // them.
  StartTutorial(2);
  c.drop(*this);
  Tick();
  Manager()->Init(1);
  // Checked with no frame in between: the missing object is reported during Init itself, not when
  // the finger would be due.
  EXPECT_EQ(LinesContaining(c.line), 1) << c.line;
  EnterDoorPuzzle();
  Seconds(2.0f);
  Draw(FIRST_PAIR_SOLVED);
  Seconds(TutorialManager::SECOND_FINGER_COUNTDOWN + 1.0f);
  GameObject* second = Object(TutorialManager::SECOND_FINGER_PATH);
  // The lookup gives null when the container was renamed, which counts as not shown.
  EXPECT_EQ(second && second->activeSelf(), c.secondFingerShows);
  Draw(SECOND_PAIR_SOLVED);
  Seconds(1.0f);
  EXPECT_FALSE(Manager()->stepRunning()) << "the step reached its end";
  EXPECT_FALSE(second && second->activeSelf());
}

// The object stays in the scene; only the lookup by path stops finding it, for the manager and for
// the test alike.
void Rename(TutorialWorld& w, const char* path) { w.Object(path)->name = "Elsewhere"; }
// The fade is on the first child, so the container is still found but has nothing to fade with.
// The path must name an object that has a child.
void DestroyFirstChild(TutorialWorld& w, const char* path) {
  w.world.Destroy(w.Object(path)->transform().GetChild(0)->gameObject());
}

INSTANTIATE_TEST_SUITE_P(
    Objects, MissingLevelPieces,
    ::testing::Values(
        MissingLevelPiece{"FirstContainer", "no first finger",
                          [](TutorialWorld& w) { Rename(w, TutorialManager::FIRST_FINGER_PATH); }, true},
        MissingLevelPiece{"SecondContainer", "no second finger",
                          [](TutorialWorld& w) { Rename(w, TutorialManager::SECOND_FINGER_PATH); }, false},
        MissingLevelPiece{"FirstFade", "the first finger has no fade",
                          [](TutorialWorld& w) { DestroyFirstChild(w, TutorialManager::FIRST_FINGER_PATH); }, true},
        MissingLevelPiece{"SecondFade", "the second finger has no fade",
                          [](TutorialWorld& w) { DestroyFirstChild(w, TutorialManager::SECOND_FINGER_PATH); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
