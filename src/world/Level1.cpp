/*
 * Runs the second puzzle level by turning puzzle, trigger and Tovrin events into saved progress
 * and the next rise. Start reports gaps in the level data, subscribes the handlers and then calls
 * Init, which either fills a new record or replays a saved one with the Set... calls. In play,
 * each handler writes its step to the record in GameSettings before it moves the world. The two
 * side Tovrins share one set of handlers through Side, a bundle of pointers into the level's own
 * counters and flags, and their tier-2 counts decide when the main Tovrin rises. Update does
 * nothing until the final door's puzzle is solved, then drives the common level end.
 */
#include "world/Level1.h"

#include <string>

#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "gui/CameraMoves.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "puzzles/PuzzleBase.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleSlots.h"
#include "services/Analytics.h"
#include "world/Door.h"
#include "world/Gate.h"
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"

namespace tv {

namespace {

Analytics* Events() { return Analytics::Instance(); }

template <typename T> bool Missing(const Ref<T>& ref) { return ref.Get() == nullptr; }

// An absent list counts as length 0 and is created first, so callers may index both flags
// afterwards. Existing values stay: a saved {true} becomes {true, false}. A list that already
// holds two or more flags is left alone and logs nothing.
void Lengthen(std::optional<std::vector<bool>>& flags, const char* field, const std::string& who) {
  const std::size_t had = flags ? flags->size() : 0;
  if (had >= static_cast<std::size_t>(Level1::FLAGS)) return;
  LogWarning(who, ": the saved ", field, " has ", flags ? std::to_string(had) : std::string("no list"),
             " of 2 flags; lengthened with false");
  if (!flags) flags.emplace();
  flags->resize(Level1::FLAGS, false);
}

// An absent list or an index past its end reads as false. The index must not be negative, since
// only the upper bound is tested.
bool Flag(const std::optional<std::vector<bool>>& flags, int index) {
  return flags && index < static_cast<int>(flags->size()) && (*flags)[static_cast<std::size_t>(index)];
}

}  // namespace

// The counted arrays, the completed and risen flags and the give-back objects are not registered
// here; Start and Init set them up again on each start.
void Level1::Reflect(Reflector<Level1>& r) {
  r.Inherit<LevelBase>()
      .Field("groundTriggerFirstTovrin", &Level1::groundTriggerFirstTovrin)
      .Field("groundTriggerSecondTovrin", &Level1::groundTriggerSecondTovrin)
      .Field("firstTovrin", &Level1::firstTovrin)
      .Field("secondTovrin", &Level1::secondTovrin)
      .Field("mainTovrin", &Level1::mainTovrin)
      .Field("firstTovrinButtons", &Level1::firstTovrinButtons)
      .Field("secondTovrinSlots", &Level1::secondTovrinSlots)
      .Field("finalDoorPuzzle", &Level1::finalDoorPuzzle)
      .Field("firstTovrinBox", &Level1::firstTovrinBox)
      .Field("secondTovrinBox", &Level1::secondTovrinBox)
      .Field("endLevelDoor", &Level1::endLevelDoor)
      .Field("whiteGate", &Level1::whiteGate)
      .Field("playerCheckpoints", &Level1::playerCheckpoints)
      .Field("_firstTovrinCurrentTier", &Level1::_firstTovrinCurrentTier)
      .Field("_firstTovrinTier2CompletedPuzzles", &Level1::_firstTovrinTier2CompletedPuzzles)
      .Field("_secondTovrinCurrentTier", &Level1::_secondTovrinCurrentTier)
      .Field("_secondTovrinTier2CompletedPuzzles", &Level1::_secondTovrinTier2CompletedPuzzles)
      .Field("_mainTovrinCompletedPuzzles", &Level1::_mainTovrinCompletedPuzzles)
      .Field("doorPuzzleCompleted", &Level1::doorPuzzleCompleted)
      .Field("levelFinished", &Level1::levelFinished)
      .Field("timer", &Level1::timer)
      .Method("Init", &Level1::Init)
      .Method("OnTriggerFirstTovrin", &Level1::OnTriggerFirstTovrin)
      .Method("OnTriggerSecondTovrin", &Level1::OnTriggerSecondTovrin)
      .Method("OnButtonsFirstTovrin", &Level1::OnButtonsFirstTovrin)
      .Method("OnSlotsSecondTovrin", &Level1::OnSlotsSecondTovrin)
      .Method("ActivateMainTovrinRoots", &Level1::ActivateMainTovrinRoots)
      .Method("FinalDoorPuzzleCompleted", &Level1::FinalDoorPuzzleCompleted);
}

// --- start-up ----------------------------------------------------------------------

Level1::Side Level1::FirstSide() {
  // The values are matched to Side's members by position, so a change to the struct's order must
  // be repeated here and in SecondSide. The 0 is the index of this side's flag in both
  // triggerStates and puzzleBoxesStates. The last five entries point at the level's own fields, so
  // a handler that gets a Side by value still changes the level.
  return {FIRST_TOVRIN, FIRST_CHECKPOINT, 0, groundTriggerFirstTovrin.Get(), firstTovrin.Get(), firstTovrinBox.Get(),
          &_firstTovrinCurrentTier, &_firstTovrinTier2CompletedPuzzles, &_firstTier2Counted, &_firstCompleted,
          &_firstGiveBack};
}

Level1::Side Level1::SecondSide() {
  return {SECOND_TOVRIN,         SECOND_CHECKPOINT,
          1,                     groundTriggerSecondTovrin.Get(),
          secondTovrin.Get(),    secondTovrinBox.Get(),
          &_secondTovrinCurrentTier, &_secondTovrinTier2CompletedPuzzles,
          &_secondTier2Counted,  &_secondCompleted,
          &_secondGiveBack};
}

void Level1::Start() {
  CheckLevelData();
  // The handlers capture this reference instead of a bare pointer, ask it for the level when they
  // fire, and do nothing if it gives null.
  const Ref<Level1> self = this;
  // One give-back object per side Tovrin, added again at each trigger.
  _firstGiveBack = [self] {
    if (Level1* level = self.Get()) level->GiveViewBackAfterRise();
  };
  // The second side gets a copy of the same callable. It needs no side of its own because the
  // give-back acts on the level alone.
  _secondGiveBack = _firstGiveBack;

  if (Trigger* t = groundTriggerFirstTovrin.Get())
    t->TriggerAction() += [self] {
      if (Level1* level = self.Get()) level->OnTriggerFirstTovrin();
    };
  if (Trigger* t = groundTriggerSecondTovrin.Get())
    t->TriggerAction() += [self] {
      // The event is logged before the level is looked up, so it does not depend on the handler
      // that follows.
      if (Analytics* analytics = Events()) analytics->LogSecondLevelSecondTriggerStepped();
      if (Level1* level = self.Get()) level->OnTriggerSecondTovrin();
    };
  if (PuzzleButtons* buttons = firstTovrinButtons.Get())
    buttons->afterCompletionAction += [self] {
      if (Level1* level = self.Get()) level->OnButtonsFirstTovrin();
    };
  if (PuzzleSlots* slots = secondTovrinSlots.Get()) {
    slots->afterCompletionAction += [self] {
      if (Level1* level = self.Get()) level->OnSlotsSecondTovrin();
    };
    slots->InitCode();
  }
  if (PuzzleBox* box = firstTovrinBox.Get())
    box->OnCompleted += [self] {
      if (Level1* level = self.Get()) level->FirstTovrinBox_OnCompleted();
    };
  if (PuzzleBox* box = secondTovrinBox.Get())
    box->OnCompleted += [self] {
      if (Level1* level = self.Get()) level->SecondTovrinBox_OnCompleted();
    };

  // The side Tovrins are wired for two tiers and the main one for tier 1 only. That makes five
  // groups of four puzzles, the same five listed again below for analytics.
  WireTier(firstTovrin.Get(), 1, &Level1::OnFirstTovrinTier1PuzzleCompleted);
  WireTier(firstTovrin.Get(), 2, &Level1::OnFirstTovrinTier2PuzzleCompleted);
  WireTier(secondTovrin.Get(), 1, &Level1::OnSecondTovrinTier1PuzzleCompleted);
  WireTier(secondTovrin.Get(), 2, &Level1::OnSecondTovrinTier2PuzzleCompleted);
  WireTier(mainTovrin.Get(), 1, &Level1::OnMainTovrinTier1PuzzleCompleted);

  for (int i = 0; i < TIER_PUZZLES; ++i) {
    const std::pair<Tovrin*, int> tiers[] = {{firstTovrin.Get(), 1},
                                             {firstTovrin.Get(), 2},
                                             {secondTovrin.Get(), 1},
                                             {secondTovrin.Get(), 2},
                                             {mainTovrin.Get(), 1}};
    for (const auto& [tovrin, tier] : tiers)
      if (PuzzleLines* puzzle = TierPuzzle(tovrin, tier, i))
        puzzle->OnLinkedPointsCompleted += [] {
          if (Analytics* analytics = Events()) analytics->LogSecondLevelLinesCompleted();
        };
  }

  // The main Tovrin's completion handler is added once here, while a side Tovrin gets its own in
  // OnTier2Solved just before it completes. It captures only the gate, so opening it does not go
  // through the level.
  if (Tovrin* main = mainTovrin.Get()) {
    const Ref<Gate> gate = whiteGate;
    main->CompleteAction() += [gate] {
      if (Gate* g = gate.Get()) g->Open(WHITE_GATE_DELAY);
    };
  }
  if (PuzzleLines* door = finalDoorPuzzle.Get())
    door->afterCompletionAction += [self] {
      if (Level1* level = self.Get()) level->FinalDoorPuzzleCompleted();
    };

  // Init comes last so that a restore works on a level whose handlers are subscribed and whose
  // slots code is set up.
  Init();
}

// Each subscription keeps its own copy of i, which is how one handler learns which of the four
// puzzles was solved. Slots without a lines puzzle are passed over, so their handler never runs
// and a tier with such a gap cannot reach four.
void Level1::WireTier(Tovrin* tovrin, int tier, void (Level1::*handler)(int)) {
  if (!tovrin) return;
  const Ref<Level1> self = this;
  for (int i = 0; i < TIER_PUZZLES; ++i)
    if (PuzzleLines* puzzle = TierPuzzle(tovrin, tier, i))
      puzzle->afterCompletionAction += [self, handler, i] {
        if (Level1* level = self.Get()) (level->*handler)(i);
      };
}

// Null covers several cases alike: no Tovrin, an index outside the list, an empty slot, or a
// puzzle that is not a lines puzzle. Nothing is logged here, so callers must test the result. A
// tier other than 1 or 2 reads the third list.
PuzzleLines* Level1::TierPuzzle(Tovrin* tovrin, int tier, int index) const {
  if (!tovrin) return nullptr;
  const std::vector<Ref<PuzzleBase>>& puzzles =
      tier == 1 ? tovrin->tier1Puzzles : tier == 2 ? tovrin->tier2Puzzles : tovrin->tier3Puzzles;
  if (index < 0 || index >= static_cast<int>(puzzles.size())) return nullptr;
  return dynamic_cast<PuzzleLines*>(puzzles[static_cast<std::size_t>(index)].Get());
}

void Level1::CheckLevelData() {
  const std::string who = Describe();
  const std::pair<bool, const char*> refs[] = {
      {Missing(groundTriggerFirstTovrin), "groundTriggerFirstTovrin (the first side Tovrin never rises)"},
      {Missing(groundTriggerSecondTovrin), "groundTriggerSecondTovrin (the second side Tovrin never rises)"},
      {Missing(firstTovrin), "firstTovrin"},
      {Missing(secondTovrin), "secondTovrin"},
      {Missing(mainTovrin), "mainTovrin"},
      {Missing(firstTovrinButtons), "firstTovrinButtons (the first side Tovrin's tier 2 never rises)"},
      {Missing(secondTovrinSlots), "secondTovrinSlots (the second side Tovrin's tier 2 never rises)"},
      {Missing(finalDoorPuzzle), "finalDoorPuzzle (the level cannot end)"},
      {Missing(firstTovrinBox), "firstTovrinBox"},
      {Missing(secondTovrinBox), "secondTovrinBox"},
      {Missing(endLevelDoor), "endLevelDoor"},
      {Missing(whiteGate), "whiteGate"}};
  for (const auto& [missing, field] : refs)
    if (missing) LogWarning(who, ": ", field, " is not set; what needs it is skipped");
  const std::pair<Tovrin*, int> tiers[] = {
      {firstTovrin.Get(), 1}, {firstTovrin.Get(), 2}, {secondTovrin.Get(), 1}, {secondTovrin.Get(), 2},
      {mainTovrin.Get(), 1}};
  for (const auto& [tovrin, tier] : tiers) {
    if (!tovrin) continue;
    const auto& puzzles = tier == 1 ? tovrin->tier1Puzzles : tovrin->tier2Puzzles;
    int lines = 0;
    for (int i = 0; i < TIER_PUZZLES; ++i)
      if (TierPuzzle(tovrin, tier, i)) ++lines;
    // Both the list's length and its first four entries are checked. A tier of five puzzles whose
    // first four are lines puzzles is still reported, because the fifth is never wired or counted.
    if (lines != TIER_PUZZLES || puzzles.size() != static_cast<std::size_t>(TIER_PUZZLES))
      LogWarning(who, ": Tovrin '", tovrin->gameObject().name, "' tier ", tier, " holds ", puzzles.size(),
                 " puzzles, ", lines, " of the first four lines puzzles; four are needed: only those are counted");
  }
  int checkpoints = 0;
  for (const Ref<GameObject>& c : playerCheckpoints)
    if (c.Get()) ++checkpoints;
  // The count of set entries is tested as well as the length, so a list of three with one empty
  // slot is reported as having two.
  if (playerCheckpoints.size() < static_cast<std::size_t>(CHECKPOINTS) || checkpoints < CHECKPOINTS)
    LogWarning(who, ": playerCheckpoints has ", checkpoints, " of 3 checkpoints; a missing one restores at the start");
}

// --- steps -----------------------------------------------------------------------

void Level1::OnTriggerFirstTovrin() { OnTrigger(FirstSide()); }
void Level1::OnTriggerSecondTovrin() { OnTrigger(SecondSide()); }

// The plate's flag is recorded even when the Tovrin is not set; only the rise is skipped then.
void Level1::OnTrigger(Side side) {
  if (GameSettings* settings = GameSettings::Instance()) {
    LevelProgress& record = settings->GetLevelProgress(LEVEL_ID);
    // The list may be absent or short in the record, and the next line indexes it without a check,
    // so it is brought to two flags first.
    Lengthen(record.triggerStates, "triggerStates", Describe());
    (*record.triggerStates)[static_cast<std::size_t>(side.flag)] = true;
  }
  if (!side.body) return;
  // Added before the tier test below, so the give-back is in place even when the plate itself
  // raises nothing.
  side.body->AfterUnlockAction() += *side.giveBack;
  // The plate raises tier 1 only: a tier restored from saved puzzles (a
  // damaged record without the plate's flag) is not raised a second time.
  if (*side.currentTier >= 1) {
    LogWarning(Describe(), ": Tovrin '", side.body->gameObject().name, "' has tier ", *side.currentTier,
               " already; its plate raises nothing");
    return;
  }
  *side.currentTier += 1;
  // The counter moves first and is then passed on, so a plate stepped on at tier 0 unlocks tier 1.
  side.body->Unlock(*side.currentTier);
}

void Level1::OnButtonsFirstTovrin() { OnHiddenPuzzleSolved(FirstSide()); }
void Level1::OnSlotsSecondTovrin() { OnHiddenPuzzleSolved(SecondSide()); }

// The box flag is saved before the Tovrin is tested, so a solved hidden puzzle is kept even if no
// Tovrin is set. The tier is counted up, not set: after the plate or a restored tier 1 it stands
// at 1, so this unlocks tier 2.
void Level1::OnHiddenPuzzleSolved(Side side) {
  if (GameSettings* settings = GameSettings::Instance()) settings->SavePuzzleBoxState(LEVEL_ID, side.flag, true);
  if (!side.body) return;
  *side.currentTier += 1;
  side.body->Unlock(*side.currentTier);
  if (GameGUI* gui = GameGUI::Instance())
    gui->LookAtTarget(side.body->completionCameraTarget.Get(), SIDE_LOOK, SIDE_LOOK_TRANSITION, SIDE_LOOK_DELAY);
}

// Stores the solved puzzle's grid under its Tovrin, tier and index, then the checkpoint of that
// Tovrin. The checkpoint is written even when no puzzle is found. Since each solve overwrites it,
// the player restarts at the Tovrin worked on last: 0 for the first side, 1 for the second, 2 for
// the main one.
void Level1::SaveGrid(int tovrin, int tier, int index, int checkpoint) {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  Tovrin* body = tovrin == FIRST_TOVRIN ? firstTovrin.Get() : tovrin == SECOND_TOVRIN ? secondTovrin.Get()
                                                                                      : mainTovrin.Get();
  if (PuzzleLines* puzzle = TierPuzzle(body, tier, index))
    settings->SavePuzzleLines(LEVEL_ID, tovrin, tier, index, puzzle->gridMatrix);
  settings->SaveTovrinInteraction(LEVEL_ID, checkpoint);
}

void Level1::OnFirstTovrinTier1PuzzleCompleted(int index) { OnTier1Solved(FirstSide(), index); }
void Level1::OnSecondTovrinTier1PuzzleCompleted(int index) { OnTier1Solved(SecondSide(), index); }

// Tier 1 is saved but not counted by the level. On a restore, Init works the number out from the
// saved grids and hands it to the box.
void Level1::OnTier1Solved(Side side, int index) { SaveGrid(side.tovrin, 1, index, side.checkpoint); }

void Level1::OnFirstTovrinTier2PuzzleCompleted(int index) { OnTier2Solved(FirstSide(), index); }
void Level1::OnSecondTovrinTier2PuzzleCompleted(int index) { OnTier2Solved(SecondSide(), index); }

// The index is checked before anything is saved because it also selects an entry in the
// four-element counted array.
void Level1::OnTier2Solved(Side side, int index) {
  if (index < 0 || index >= TIER_PUZZLES) {
    LogWarning(Describe(), ": tier-2 puzzle ", index, " of Tovrin ", side.tovrin, " is not one of four; ignored");
    return;
  }
  // Saving comes before the counted test, so a puzzle reported twice has its grid stored again but
  // does not raise the count.
  SaveGrid(side.tovrin, 2, index, side.checkpoint);
  bool& counted = (*side.tier2Counted)[static_cast<std::size_t>(index)];
  if (counted) {
    LogWarning(Describe(), ": tier-2 puzzle ", index, " of Tovrin ", side.tovrin, " is counted already");
    return;
  }
  counted = true;
  *side.tier2Completed += 1;
  // Equality is enough because each index adds one at most once, so the count steps through 4 a
  // single time. A side restored with all four already has its completed flag set and is not
  // completed again.
  if (*side.tier2Completed != TIER_PUZZLES || *side.completed || !side.body) return;
  const Ref<Level1> self = this;
  const bool first = side.tovrin == FIRST_TOVRIN;
  // The handler must be subscribed before CompleteTovrin is called, or a climax raised from that
  // call would be missed. It captures only which side it is and builds the Side afresh when it
  // runs, so no raw object pointers are held until then.
  side.body->CompleteAction() += [self, first] {
    if (Level1* level = self.Get()) level->OnSideClimax(first ? level->FirstSide() : level->SecondSide());
  };
  side.body->CompleteTovrin();
}

// The completed flag is set here, at the climax, not when the fourth puzzle is counted, and it
// makes any later call return at once.
void Level1::OnSideClimax(Side side) {
  if (*side.completed) return;
  *side.completed = true;
  ActivateMainTovrinRoots(side.checkpoint);
  // The other side is judged by its puzzle count, which a restore also fills in. If the first side
  // was restored with four, the second side's climax finds 4 here and raises the main Tovrin.
  const int otherCount =
      side.tovrin == FIRST_TOVRIN ? _secondTovrinTier2CompletedPuzzles : _firstTovrinTier2CompletedPuzzles;
  if (otherCount == TIER_PUZZLES) RaiseMainTovrin();
}

// Both climaxes may ask for the rise, and a restore may already have done it; _mainRisen lets only
// the first request through.
void Level1::RaiseMainTovrin() {
  Tovrin* main = mainTovrin.Get();
  if (!main || _mainRisen) return;
  _mainRisen = true;
  main->Unlock(1);
  if (GameGUI* gui = GameGUI::Instance())
    gui->LookAtTarget(main->completionCameraTarget.Get(), MAIN_LOOK, MAIN_LOOK_TRANSITION, MAIN_LOOK_DELAY);
}

void Level1::OnMainTovrinTier1PuzzleCompleted(int index) {
  if (index < 0 || index >= TIER_PUZZLES) return;
  SaveGrid(MAIN_TOVRIN, 1, index, MAIN_CHECKPOINT);
  // Same pattern as the side tiers: the grid is saved first, then the index is counted once. The
  // fourth puzzle completes the Tovrin, and the handler added in Start opens the white gate.
  bool& counted = _mainCounted[static_cast<std::size_t>(index)];
  if (counted) {
    LogWarning(Describe(), ": main Tovrin puzzle ", index, " is counted already");
    return;
  }
  counted = true;
  _mainTovrinCompletedPuzzles += 1;
  if (_mainTovrinCompletedPuzzles != TIER_PUZZLES || _mainCompleted) return;
  _mainCompleted = true;
  if (Tovrin* main = mainTovrin.Get()) main->CompleteTovrin();
}

void Level1::ActivateMainTovrinRoots(int index) {
  if (Tovrin* main = mainTovrin.Get()) main->ActivateTovrinRoots(index);
}

void Level1::FinalDoorPuzzleCompleted() {
  if (Door* door = endLevelDoor.Get()) door->Unlock();
  doorPuzzleCompleted = true;
}

// The solved door puzzle only sets a flag; the level end is driven from here on the following
// updates, with levelFinished and timer carrying its state between calls.
void Level1::Update() {
  if (!doorPuzzleCompleted) return;
  LevelEndSteps steps;
  steps.showLoading = true;
  steps.beforeDoor = [] {
    if (Analytics* analytics = Events()) analytics->LogFinishedLevel2();
  };
  RunLevelEnd(doorPuzzleCompleted, levelFinished, timer, endLevelDoor, steps);
}

// --- Init ------------------------------------------------------------------------

void Level1::Init() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning(Describe(), ": no GameSettings; the level starts unsolved and nothing is saved");
    return;
  }
  LevelProgress& record = settings->GetLevelProgress(LEVEL_ID);
  // A record not yet initialised is filled and stored at once, and nothing is replayed because
  // there is nothing to restore.
  if (!record.initialized) {
    SetUp(record);
    settings->SetLevelProgress(record, LEVEL_ID);
    return;
  }
  // Must run before the replay below, which dereferences tierPuzzles without testing that it
  // exists.
  Mend(record);

  const bool firstPlate = Flag(record.triggerStates, 0);
  const bool secondPlate = Flag(record.triggerStates, 1);
  if (Trigger* t = groundTriggerFirstTovrin.Get()) t->SetTriggerCompleted(firstPlate);
  if (Trigger* t = groundTriggerSecondTovrin.Get()) t->SetTriggerCompleted(secondPlate);
  Tovrin* first = firstTovrin.Get();
  Tovrin* second = secondTovrin.Get();
  Tovrin* main = mainTovrin.Get();
  // Covers a player who stepped on the plate but solved nothing: no tier 1 grids are saved, so the
  // flag alone has to bring the tier back.
  if (firstPlate) {
    if (_firstTovrinCurrentTier == 0) _firstTovrinCurrentTier = 1;
    if (first) first->SetUnlockedTier(1);
  }
  if (secondPlate) {
    if (_secondTovrinCurrentTier == 0) _secondTovrinCurrentTier = 1;
    if (second) second->SetUnlockedTier(1);
  }

  // Replays tier 1 only if the record has an entry for it. The box receives the number of puzzles
  // actually restored, and with all four the hidden puzzle is activated directly. The tier counter
  // is set to 1 even if the plate's flag was lost, which is what stops OnTrigger from raising the
  // tier again.
  const auto restoreTier1 = [&](Tovrin* body, int number, PuzzleBox* box, PuzzleBase* hidden, int& currentTier) {
    if (!record.tierPuzzles->count(TierPuzzleKey(number, 1))) return;
    const int count = RestoreTier(record, body, number, 1, nullptr);
    currentTier = 1;
    if (body) body->SetUnlockedTier(1);
    if (box) box->SetPuzzlesCompleted(count);
    if (count == TIER_PUZZLES && hidden) hidden->gameObject().SetActive(true);
  };
  // Rebuilds both the count and the per-puzzle marks, so play can go on from a partial tier. With
  // all four restored it lights the main Tovrin's root and sets the completed flag itself, because
  // no climax runs during a restore.
  const auto restoreTier2 = [&](Tovrin* body, int number, int& completed, std::array<bool, TIER_PUZZLES>& counted,
                                bool& done) {
    if (!record.tierPuzzles->count(TierPuzzleKey(number, 2))) return;
    completed = RestoreTier(record, body, number, 2, &counted);
    if (body) body->SetUnlockedTier(2);
    if (completed == TIER_PUZZLES) {
      ActivateMainTovrinRoots(number == FIRST_TOVRIN ? FIRST_CHECKPOINT : SECOND_CHECKPOINT);
      done = true;
    }
  };
  restoreTier1(first, FIRST_TOVRIN, firstTovrinBox.Get(), firstTovrinButtons.Get(), _firstTovrinCurrentTier);
  restoreTier2(first, FIRST_TOVRIN, _firstTovrinTier2CompletedPuzzles, _firstTier2Counted, _firstCompleted);
  if (secondPlate && second) second->SetUnlockedTier(1);
  restoreTier1(second, SECOND_TOVRIN, secondTovrinBox.Get(), secondTovrinSlots.Get(), _secondTovrinCurrentTier);
  restoreTier2(second, SECOND_TOVRIN, _secondTovrinTier2CompletedPuzzles, _secondTier2Counted, _secondCompleted);

  // Tier 2 is unlocked from the box flag as well, since a player may have solved the hidden puzzle
  // and left before solving any tier 2 puzzle, in which case no tier 2 grids exist.
  if (Flag(record.puzzleBoxesStates, 0)) {
    if (PuzzleButtons* buttons = firstTovrinButtons.Get()) buttons->SetCompleted();
    if (first) first->SetUnlockedTier(2);
  }
  if (Flag(record.puzzleBoxesStates, 1)) {
    if (PuzzleSlots* slots = secondTovrinSlots.Get()) slots->SetCompleted();
    if (second) second->SetUnlockedTier(2);
  }
  // Handles a save made after both sides were finished but before any main puzzle was solved.
  // There is no main entry to replay then, yet the main Tovrin must be up.
  if (_firstCompleted && _secondCompleted && main) {
    main->SetUnlockedTier(1);
    _mainRisen = true;
  }
  if (record.tierPuzzles->count(TierPuzzleKey(MAIN_TOVRIN, 1))) {
    _mainTovrinCompletedPuzzles = RestoreTier(record, main, MAIN_TOVRIN, 1, &_mainCounted);
    if (main) main->SetUnlockedTier(1);
    _mainRisen = true;
    if (_mainTovrinCompletedPuzzles == TIER_PUZZLES) {
      _mainCompleted = true;
      // The gate is put straight into its open state, as the completion handler that opens it
      // after a delay is not used on a restore.
      if (Gate* gate = whiteGate.Get()) gate->SetOpened();
    }
  }
  // SetUp stores -1, which means no tier puzzle has been solved yet, and the player is then left
  // where the level placed them.
  if (record.lastTovrinInteraction >= 0) {
    if (PlayerController* player = PlayerController::Instance())
      player->SetPlayerAtCheckpoint(playerCheckpoints, record.lastTovrinInteraction);
  }
  // Stores the record again so that whatever Mend added is kept.
  settings->SetLevelProgress(record, LEVEL_ID);
}

void Level1::Mend(LevelProgress& record) {
  const std::string who = Describe();
  if (!record.tovrinsTier) {
    LogWarning(who, ": the saved progress has no tovrinsTier; made empty, the rest is restored");
    record.tovrinsTier.emplace();
  }
  if (!record.tierPuzzles) {
    LogWarning(who, ": the saved progress has no tierPuzzles; made empty, the rest is restored");
    record.tierPuzzles.emplace();
  }
  Lengthen(record.triggerStates, "triggerStates", who);
  Lengthen(record.puzzleBoxesStates, "puzzleBoxesStates", who);
}

// The caller must check that the tier's key exists, because at() throws when it is missing.
// Entries without a grid are skipped. With grids saved for puzzles 0 and 2 it returns 2 and marks
// those two, so solving 1 and 3 later brings the count to 4.
int Level1::RestoreTier(const LevelProgress& record, Tovrin* tovrin, int tovrinNumber, int tier,
                        std::array<bool, TIER_PUZZLES>* counted) {
  const TierPuzzleArray& saved = record.tierPuzzles->at(TierPuzzleKey(tovrinNumber, tier));
  int count = 0;
  for (int i = 0; i < TIER_PUZZLES; ++i) {
    const std::optional<PuzzleProgress>& entry = saved[static_cast<std::size_t>(i)];
    if (!entry || !entry->matrix) continue;
    PuzzleLines* puzzle = TierPuzzle(tovrin, tier, i);
    // A saved grid with no matching puzzle is left out of the count, so the total never exceeds
    // the puzzles present in the level.
    if (!puzzle) {
      LogWarning(Describe(), ": saved puzzle ", i, " of ", TierPuzzleKey(tovrinNumber, tier),
                 " has no lines puzzle in the level; not counted");
      continue;
    }
    puzzle->SetCompleted(*entry->matrix);
    if (counted) (*counted)[static_cast<std::size_t>(i)] = true;
    ++count;
  }
  return count;
}

// Each emplace replaces whatever the record held with an empty container, so the two flags pushed
// per list are the only ones. All three Tovrins start at tier 0.
void Level1::SetUp(LevelProgress& record) {
  record.initialized = true;
  record.tovrinsTier.emplace();
  record.tierPuzzles.emplace();
  record.triggerStates.emplace();
  record.puzzleBoxesStates.emplace();
  record.lastTovrinInteraction = -1;
  for (int tovrin : {FIRST_TOVRIN, SECOND_TOVRIN, MAIN_TOVRIN}) (*record.tovrinsTier)[tovrin] = 0;
  for (int i = 0; i < FLAGS; ++i) {
    record.triggerStates->push_back(false);
    record.puzzleBoxesStates->push_back(false);
  }
}

}  // namespace tv
