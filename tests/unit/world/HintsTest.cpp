// Hints: the order in which they become available, their volumes, the hint
// button and popup of the menu's HUD, and the look and peek runs on the real
// camera moves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LevelTestUtil.h"
#include "platform/physics/BoxCollider.h"
#include "world/HintBase.h"
#include "world/HintTrigger.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

// --- SetHintCompleted --------------------------------------------------------------

struct HintOrderCase {
  const char* name;
  int size;
  int current;  // _currentHintIndex before, with that hint available
  int call;     // SetHintCompleted(call)
  // Expected state of each hint after the call. It is indexed by hint number, so it needs `size`
  // entries.
  std::vector<bool> available;
  int lines;  // warnings about the index
};

class HintOrder : public LevelTest, public ::testing::WithParamInterface<HintOrderCase> {};

// A report raises the count by one and makes the hint at the new count available, whichever hint
// was reported. For example, with the count at 0, reporting hint 2 switches hint 2 off, moves the
// count to 1 and makes hint 1 available; hint 0, never reported, stays available.
TEST_P(HintOrder, TheNextHintIsChosenByTheCountNotByTheIndex) {
  const HintOrderCase& c = GetParam();
  PlaceholderLevel& script = world.CreateObject("Level").AddComponent<PlaceholderLevel>();
  script.LEVEL_ID = "order";
  for (int i = 0; i < c.size; ++i) {
    GameObject& o = world.CreateObject("Hint" + std::to_string(i));
    BoxCollider& volume = o.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    HintBase& hint = o.AddComponent<HintBase>();
    hint._myCollider = &volume;
    // Called after _myCollider is set, so that the volume starts in the same state as the hint.
    hint.SetAvailable(i == c.current);
    script.hints.push_back(&hint);
  }
  script._currentHintIndex = c.current;
  // Building the hints may log lines too; only those of the call below are to be counted.
  logLines.clear();
  script.SetHintCompleted(c.call);
  // Holds for the out-of-range calls as well: they are warned about, yet the count still moves
  // from 0 to 1.
  EXPECT_EQ(script._currentHintIndex, c.current + 1);
  for (int i = 0; i < c.size; ++i) {
    HintBase* hint = script.HintAt(i);
    EXPECT_EQ(hint->IsAvailable(), c.available[size_t(i)]) << "hint " << i;
    EXPECT_EQ(hint->_myCollider->enabled(), c.available[size_t(i)]) << "volume of hint " << i;
  }
  EXPECT_EQ(LinesContaining("SetHintCompleted("), c.lines);
}

// After the last of four hints the count is 4, which names no hint, so none becomes available and
// nothing is logged. Index 4 in "PastTheEnd" is the first one outside 0 to 3, and it leaves hint 0
// untouched while hint 1 still becomes available.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintOrder,
    ::testing::Values(HintOrderCase{"SecondReportedFirst", 4, 0, 2, {true, true, false, false}, 0},
                      HintOrderCase{"InOrder", 4, 1, 1, {false, false, true, false}, 0},
                      HintOrderCase{"TheLastMakesNoneAvailable", 4, 3, 3, {false, false, false, false}, 0},
                      HintOrderCase{"PastTheEnd", 4, 0, 4, {true, true, false, false}, 1},
                      HintOrderCase{"Negative", 2, 0, -1, {true, true}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, AnEmptyHintEntryIsSkippedWithALineAndTheCountGoesOn) {
  PlaceholderLevel& script = world.CreateObject("Level").AddComponent<PlaceholderLevel>();
  script.LEVEL_ID = "empty_entry";
  HintBase& last = world.CreateObject("Last").AddComponent<HintBase>();
  script.hints = {nullptr, nullptr, &last};
  // Touches two empty entries: 0, which is reported as completed, and 1, which the raised count
  // then points to. Each gets its own line.
  script.SetHintCompleted(0);
  EXPECT_EQ(LinesContaining("hints[0] is empty"), 1);
  EXPECT_EQ(LinesContaining("hints[1] is empty"), 1);
  script.SetHintCompleted(1);
  EXPECT_EQ(script._currentHintIndex, 2);
  EXPECT_TRUE(last.IsAvailable());
  // This hint was created without a volume. That is logged, but does not keep it from becoming
  // available.
  EXPECT_EQ(LinesContaining("no _myCollider"), 1);
}

TEST_F(LevelTest, AvailabilitySwitchesTheVolumeAndHintsStartUnavailable) {
  StartInLevel();
  // Init made hint 0 available, as the first puzzle level does.
  EXPECT_TRUE(look->IsAvailable());
  EXPECT_TRUE(look->_myCollider->enabled());
  EXPECT_FALSE(peek->IsAvailable());
  EXPECT_FALSE(peek->_myCollider->enabled());
  // Called directly, without the level's count, so two hints can be available at the same time.
  peek->SetAvailable(true);
  EXPECT_TRUE(peek->_myCollider->enabled());
  look->SetAvailable(false);
  EXPECT_FALSE(look->_myCollider->enabled());
}

TEST_F(LevelTest, MakingTheHintOfTheVolumeThePlayerStandsInUnavailableWithdrawsItsButton) {
  StartInLevel();
  WalkTo(IN_LOOK_VOLUME);
  // Long enough for the offer: the walks further down show no button after a stay of 0.9 s, while
  // 1.2 s brings one.
  Seconds(1.2f);
  ASSERT_TRUE(Interactable());
  ASSERT_EQ(Gui()->activeHintIndex, 0);
  level->SetHintCompleted(0);
  // One frame is enough to drop the index and stop the button from being pressed. Its visible part
  // is given a further 0.6 s to disappear.
  Tick();
  EXPECT_EQ(Gui()->activeHintIndex, -1);
  EXPECT_FALSE(Interactable());
  Seconds(0.6f);
  EXPECT_FALSE(VisiblePartShown());
}

// --- HintTrigger -------------------------------------------------------------------

struct WalkStep {
  Vector3 where;
  // Time spent at the place after walking there.
  float seconds;
};
struct TriggerCase {
  const char* name;
  int offeredBefore;  // a button another volume offered first (-1: none)
  std::vector<WalkStep> steps;
  // What the HUD must show after the last step; the states in between are not checked.
  bool visible;
  bool interactable;
  int index;
};

class TriggerTimeline : public LevelTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTimeline, OffersAfterTheDelayAndWithdrawsOnLeaving) {
  const TriggerCase& c = GetParam();
  StartInLevel();
  // Without this the volume of the peek hint would be off, and walking into it would offer
  // nothing.
  peek->SetAvailable(true);
  if (c.offeredBefore >= 0) {
    // Stands in for an offer made elsewhere, which the player's walk must not take away unless the
    // look volume has replaced it.
    Gui()->ShowHintButton(c.offeredBefore);
    Seconds(0.5f);
  }
  for (const WalkStep& step : c.steps) {
    WalkTo(step.where);
    Seconds(step.seconds);
  }
  EXPECT_EQ(VisiblePartShown(), c.visible);
  EXPECT_EQ(Interactable(), c.interactable);
  EXPECT_EQ(Gui()->activeHintIndex, c.index);
}

// The delay starts afresh on re-entry: stays of 0.7 s and 0.8 s add up to 1.5 s and still bring no
// button, whereas a second stay of 1.5 s does. Leaving before the delay has passed must withdraw
// nothing, so an earlier offer of index 1 survives.
INSTANTIATE_TEST_SUITE_P(
    Walks, TriggerTimeline,
    ::testing::Values(
        TriggerCase{"StayPastTheDelay", -1, {{IN_LOOK_VOLUME, 1.5f}}, true, true, 0},
        TriggerCase{"LeaveBeforeTheDelay", -1, {{IN_LOOK_VOLUME, 0.9f}, {OUTSIDE, 1.5f}}, false, false, -1},
        TriggerCase{"LeaveBeforeTheDelayKeepsAnotherOffer", 1, {{IN_LOOK_VOLUME, 0.5f}, {OUTSIDE, 1.5f}}, true, true, 1},
        TriggerCase{"ReenterBeforeTheFullDelay",
                    -1,
                    {{IN_LOOK_VOLUME, 0.7f}, {OUTSIDE, 0.1f}, {IN_LOOK_VOLUME, 0.8f}},
                    false,
                    false,
                    -1},
        TriggerCase{"ReenterWaitsTheFullDelay",
                    -1,
                    {{IN_LOOK_VOLUME, 0.7f}, {OUTSIDE, 0.1f}, {IN_LOOK_VOLUME, 1.5f}},
                    true,
                    true,
                    0},
        TriggerCase{"LeaveAfterTheDelay", -1, {{IN_LOOK_VOLUME, 1.2f}, {OUTSIDE, 0.6f}}, false, false, -1},
        TriggerCase{"TheOtherVolume", -1, {{IN_PEEK_VOLUME, 1.5f}}, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the popup ---------------------------------------------------------------------

struct PopupStep {
  const char* state;
  std::function<void(LevelTest&)> act;
  // Waited after `act` and before the checks, so that fades can finish.
  float seconds;
  // The button and its visible part are separate states. While a hint runs the button is hidden
  // though its visible part is still on; after leaving the volume it is the other way round.
  bool button, visible, interactable, popup;
  int index;
};

TEST_F(LevelTest, PopupStatesFromOfferToHintAndBack) {
  StartInLevel();
  const std::vector<PopupStep> steps{
      {"No offer", [](LevelTest&) {}, 0.0f, false, false, false, false, -1},
      {"Offered", [](LevelTest& t) { t.WalkTo(IN_LOOK_VOLUME); }, 1.5f, true, true, true, false, 0},
      {"Asking", [](LevelTest& t) { t.Gui()->OnHintButton(); }, 0.4f, true, true, true, true, 0},
      {"Offered after no", [](LevelTest& t) { t.Gui()->OnHintNoButton(); }, 0.4f, true, true, true, false, 0},
      {"Asking again", [](LevelTest& t) { t.Gui()->OnHintButton(); }, 0.4f, true, true, true, true, 0},
      {"Hint running", [](LevelTest& t) { t.Gui()->OnHintYesButton(); }, 0.2f, false, true, true, false, 0},
      // 0.5 s in, 1 s held, 0.5 s back.
      {"Offered after the hint", [](LevelTest&) {}, 2.0f, true, true, true, false, 0},
      {"No offer after leaving", [](LevelTest& t) { t.WalkTo(OUTSIDE); }, 0.6f, true, false, false, false, -1},
  };
  // Each step starts from the state the one before it left, so the order matters. The hint runs
  // for 2 s and the two waits after yes add up to 2.2 s, which is just past its end.
  for (const PopupStep& step : steps) {
    step.act(*this);
    Seconds(step.seconds);
    SCOPED_TRACE(step.state);
    EXPECT_EQ(ButtonShown(), step.button);
    EXPECT_EQ(VisiblePartShown(), step.visible);
    EXPECT_EQ(Interactable(), step.interactable);
    EXPECT_EQ(PopupShown(), step.popup);
    EXPECT_EQ(Gui()->activeHintIndex, step.index);
  }
  // The button, no, the button, yes: four default clicks.
  EXPECT_EQ(ClicksHeard(), 4);
}

TEST_F(LevelTest, WhilePausedTheIndexIsKeptAndNothingIsShown) {
  StartInLevel();
  // Only the flag is set, so time goes on and the delay still runs out; what is tested is the
  // HUD's response to the flag.
  Gui()->isPaused = true;
  WalkTo(IN_LOOK_VOLUME);
  Seconds(1.2f);
  EXPECT_EQ(Gui()->activeHintIndex, 0);
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(Interactable());
}

TEST_F(LevelTest, AnUnavailableHintIsRecordedButShowsNoButton) {
  StartInLevel();
  WalkTo(IN_PEEK_VOLUME);
  // The peek hint is unavailable: its volume is off, so the walk-in is not
  // even reported; the GUI refuses the index as well.
  Seconds(1.2f);
  Gui()->ShowHintButton(1);
  // The index is stored even when no button follows, so activeHintIndex alone does not tell
  // whether a button is shown.
  EXPECT_EQ(Gui()->activeHintIndex, 1);
  EXPECT_FALSE(ButtonShown());
  Gui()->ShowHintButton(7);
  EXPECT_EQ(Gui()->activeHintIndex, 7);
  EXPECT_FALSE(ButtonShown());
}

TEST_F(LevelTest, YesAfterWalkingOutOnlyClosesThePopup) {
  StartInLevel();
  WalkTo(IN_LOOK_VOLUME);
  Seconds(1.2f);
  Gui()->OnHintButton();
  Seconds(0.4f);
  WalkTo(OUTSIDE);
  // The popup is still open, but the index is already gone, which leaves the yes below with no
  // hint to start.
  EXPECT_EQ(Gui()->activeHintIndex, -1);
  Gui()->OnHintYesButton();
  Tick();
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(look->IsShowing());
  EXPECT_FALSE(PuzzleCamera()->enabled());
  // Longer than a whole look, so a button that came back at the end of a run, as it does after a
  // taken hint, would be noticed.
  Seconds(3.0f);
  EXPECT_FALSE(ButtonShown());
}

TEST_F(LevelTest, TakingHintsLeavesTheSavedRecordByteIdentical) {
  StartInLevel();
  Settings()->SaveAll();
  Tick();
  // Taken after a save and a frame, so that the later save is compared with a record written in
  // the same way.
  const auto before = memory->Entries();
  WalkTo(IN_LOOK_VOLUME);
  Seconds(1.2f);
  for (int taken = 0; taken < 3; ++taken) {
    Gui()->OnHintButton();
    Seconds(0.4f);
    Gui()->OnHintYesButton();
    // Outlasts the 2 s run. The player never leaves the volume, so the button has to return
    // without a new walk-in.
    Seconds(2.2f);
    ASSERT_TRUE(ButtonShown()) << "hint " << taken;
  }
  Settings()->SaveAll();
  Tick();
  EXPECT_EQ(memory->Entries(), before);
  // Three hints were taken and the number is still 3: taking a hint uses nothing up.
  EXPECT_EQ(Settings()->saveData.hintsAvailable, 3);
}

// --- the look and the peek on the real camera moves ---------------------------------

void ExpectPose(const Camera& camera, const GameObject& target, const char* what) {
  EXPECT_LT(Vector3::Distance(camera.transform().position(), target.transform().position()), 1e-3f) << what;
  EXPECT_LT(Quaternion::Angle(camera.transform().rotation(), target.transform().rotation()), 0.05f) << what;
}

TEST_F(LevelTest, TheLookHintHoldsAtTheTargetGivesTheViewBackAndCompletesOnce) {
  StartInLevel();
  int completed = 0;
  look->ShowHint([&completed] { ++completed; });
  // The move in takes 0.5 s and the hold lasts until 1.5 s, so this reads the camera 0.25 s into
  // the hold.
  Seconds(0.75f);  // in the hold
  EXPECT_TRUE(PuzzleCamera()->enabled());
  EXPECT_FALSE(PlayerCamera()->enabled());
  ExpectPose(*PuzzleCamera(), *Object("Targets/LookTarget"), "holding");
  EXPECT_EQ(completed, 0);
  // 2.1 s in total, just after the move back ends at 2 s.
  Seconds(1.35f);
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_TRUE(PlayerCamera()->enabled());
  EXPECT_TRUE(Gui()->moveJoy->gameObject().activeSelf());
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(look->IsShowing());
  // Time for a second completion call to show itself, if there were one.
  Seconds(2.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(LevelTest, ThePeekHintStepsTheOverlayAndCutsToTheTargetAndBack) {
  StartInLevel();
  peek->SetAvailable(true);
  UIAlpha* overlay = Gui()->fadeHints.Get();
  // Noted before the run, to compare with the player camera once the view is given back.
  const CameraPose player = PoseOf(*PlayerCamera());
  int completed = 0;
  peek->ShowHint([&completed] { ++completed; });
  // 0 ... 0.5 s: the overlay covers, the view stays with the player.
  EXPECT_TRUE(overlay->gameObject().activeSelf());
  EXPECT_TRUE(overlay->isForward());
  // The waits add up to 0.25, 0.55, 1.55, 2.05 and 2.55 s. The first falls in the middle of the
  // covering, the others 0.05 s after a change, so they must be adjusted together if a duration
  // changes.
  Seconds(0.25f);
  EXPECT_FALSE(PuzzleCamera()->enabled());
  // 0.5 s: the overlay clears and the camera cuts to the target.
  Seconds(0.3f);
  EXPECT_FALSE(overlay->isForward());
  EXPECT_TRUE(PuzzleCamera()->enabled());
  ExpectPose(*PuzzleCamera(), *Object("Targets/PeekTarget"), "peeking");
  // 1.5 s: held 1 s, the overlay covers again for 0.5 s.
  Seconds(1.0f);
  EXPECT_TRUE(overlay->isForward());
  EXPECT_TRUE(PuzzleCamera()->enabled());
  // 2.0 s: cut back, the view given back, the overlay clears for 0.5 s.
  Seconds(0.5f);
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_TRUE(PlayerCamera()->enabled());
  EXPECT_LT(Vector3::Distance(PlayerCamera()->transform().position(), player.position), 1e-3f);
  EXPECT_FALSE(overlay->isForward());
  // The view is back, but completion waits until the overlay has cleared, at 2.5 s.
  EXPECT_EQ(completed, 0);
  Seconds(0.5f);
  EXPECT_EQ(completed, 1);
  Seconds(1.0f);
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  EXPECT_EQ(completed, 1);
}

TEST_F(LevelTest, AnUnavailableHintIgnoresShowHint) {
  StartInLevel();
  int completed = 0;
  peek->ShowHint([&completed] { ++completed; });
  Seconds(3.0f);
  EXPECT_EQ(completed, 0);
  // The refused callback must not be kept, or a later run could call it.
  EXPECT_FALSE(peek->OnHintCompleted);
  EXPECT_FALSE(peek->IsShowing());
}

// --- mends -------------------------------------------------------------------------

TEST_F(LevelTest, ASecondShowHintDuringARunIsIgnored) {
  StartInLevel();
  int first = 0, second = 0;
  look->ShowHint([&first] { ++first; });
  Seconds(0.3f);
  look->ShowHint([&second] { ++second; });
  EXPECT_EQ(LinesContaining("already showing"), 1);
  // 2.3 s after the start the first run is over. The second callback still reads 0, so the refused
  // request was dropped and not queued.
  Seconds(2.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(PuzzleCamera()->enabled());
  // Once ended, it can be taken again.
  look->ShowHint([&second] { ++second; });
  Seconds(2.2f);
  EXPECT_EQ(second, 1);
}

TEST_F(LevelTest, AHintWithoutATargetSkipsItsMoveWithALineAndCompletes) {
  StartInLevel();
  look->_hintTarget = nullptr;
  int completed = 0;
  look->ShowHint([&completed] { ++completed; });
  // Completion comes within a single frame instead of after the usual 2 s, so whoever waits for
  // the callback is not left hanging.
  Tick();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(LinesContaining("no _hintTarget; the look is skipped"), 1);
  EXPECT_FALSE(PuzzleCamera()->enabled());
}

struct CutShortCase {
  const char* name;
  bool peekHint;
  float menuAfter;  // seconds after yes
};

class HintCutShort : public LevelTest, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(HintCutShort, GoToMenuDuringAHintLeavesNoButtonControlsOrSequence) {
  const CutShortCase& c = GetParam();
  StartInLevel();
  if (c.peekHint) {
    // Completing hint 0 makes hint 1, the peek, available and switches its volume on; otherwise
    // the walk-in would bring no offer.
    level->SetHintCompleted(0);
    WalkTo(IN_PEEK_VOLUME);
  } else {
    WalkTo(IN_LOOK_VOLUME);
  }
  Seconds(1.2f);
  ASSERT_TRUE(Interactable());
  Gui()->OnHintButton();
  Seconds(0.4f);
  Gui()->OnHintYesButton();
  Seconds(c.menuAfter);
  Gui()->GoToMenu();
  Seconds(4.0f);
  EXPECT_FALSE(Gui()->IsLevelLoaded());
  EXPECT_EQ(Gui()->activeLevel(), nullptr);
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(VisiblePartShown());
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(Gui()->moveJoy->gameObject().activeSelf());
  EXPECT_FALSE(Gui()->lookPad->gameObject().activeSelf());
  EXPECT_FALSE(Gui()->fadeHints->gameObject().activeSelf());
  EXPECT_FALSE(Gui()->cameraMoves().AnySequenceRunning());
  // The hints leave with their scene, which is why no camera sequence may still be running for one
  // of them.
  EXPECT_EQ(world.FindFirst<HintBase>(true), nullptr);
}

// The look moves in until 0.5 s, holds until 1.5 s and is back at 2 s, so 0.2, 1.0 and 1.7 s hit
// each phase once. The peek covers until 0.5 s, holds until 1.5 s, covers again until 2 s and
// clears until 2.5 s, which puts 2.2 s in the last fade.
INSTANTIATE_TEST_SUITE_P(Moments, HintCutShort,
                         ::testing::Values(CutShortCase{"LookMovingIn", false, 0.2f},
                                           CutShortCase{"LookHolding", false, 1.0f},
                                           CutShortCase{"LookMovingBack", false, 1.7f},
                                           CutShortCase{"PeekOverlay", true, 0.2f},
                                           CutShortCase{"PeekHolding", true, 1.0f},
                                           CutShortCase{"PeekFadingBack", true, 2.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, TheActiveLevelIsTheLoadedScenesScriptAndGoesWithIt) {
  StartInLevel();
  EXPECT_EQ(Gui()->activeLevel()->LEVEL_ID, "hints_fixture");
  EXPECT_EQ(LinesContaining("LEVEL_ID is"), 0);
  Gui()->GoToMenu();
  Seconds(3.0f);
  // The pointer has to be cleared when the scene goes, not left on a script that went with it.
  EXPECT_EQ(Gui()->activeLevel(), nullptr);
}

}  // namespace
