/*
 * Runs the level as a chain of steps: entrance, ground trigger, tier 1, slots puzzle, tier 2, door
 * puzzle. Start connects each puzzle to a handler that saves the solve, completes a hint and opens
 * the next step, then calls Init to set up or restore the record. Play and restore share the tier
 * counters and the _counted flags, so a puzzle solved in an earlier session and one solved now add
 * up to the same total. Level data that is not set is logged in Awake and its step skipped.
 */
#include "world/Level0.h"

#include <string>
#include <utility>

#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "services/Analytics.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

constexpr int TRIGGER_FLAGS = 1;
constexpr int BOX_FLAGS = 2;

Analytics* Events() { return Analytics::Instance(); }

// Null only without a Tovrin. Any tier other than 1 yields the tier 2 list, so callers must keep
// to 1 and 2.
const std::vector<Ref<PuzzleBase>>* TierList(const Tovrin* tovrin, int tier) {
  if (!tovrin) return nullptr;
  return tier == 1 ? &tovrin->tier1Puzzles : &tovrin->tier2Puzzles;
}

// Lengthens a flag list to `size` with false, never shortening it; true when changed.
bool Lengthen(std::optional<std::vector<bool>>& flags, std::size_t size) {
  if (flags && flags->size() >= size) return false;
  // A missing list starts out empty and saved flags keep their places: for size 2, nothing becomes
  // {false, false} and {true} becomes {true, false}.
  std::vector<bool> longer = flags.value_or(std::vector<bool>{});
  longer.resize(size, false);
  flags = std::move(longer);
  return true;
}

// A missing or short list reads as false. Only the upper bound is tested, so the index must not be
// negative.
bool Flag(const std::optional<std::vector<bool>>& flags, int index) {
  return flags && index < static_cast<int>(flags->size()) && (*flags)[static_cast<std::size_t>(index)];
}

}  // namespace

void Level0::Reflect(Reflector<Level0>& r) {
  r.Inherit<LevelBase>()
      .Field("firstTovrin", &Level0::firstTovrin)
      .Field("entryPuzzleButtons", &Level0::entryPuzzleButtons)
      .Field("finalDoorPuzzle", &Level0::finalDoorPuzzle)
      .Field("groundTriggerFirstTovrin", &Level0::groundTriggerFirstTovrin)
      .Field("finalDoorCameraLook", &Level0::finalDoorCameraLook)
      .Field("firstTovrinBox", &Level0::firstTovrinBox)
      .Field("firstTovrinSlots", &Level0::firstTovrinSlots)
      .Field("endLevelDoor", &Level0::endLevelDoor)
      .Field("entryGate", &Level0::entryGate)
      .Field("playerCheckpoints", &Level0::playerCheckpoints)
      .Field("_firstTovrinCurrentTier", &Level0::_firstTovrinCurrentTier)
      .Field("_firstTovrinTier1CompletedPuzzles", &Level0::_firstTovrinTier1CompletedPuzzles)
      .Field("_firstTovrinTier2CompletedPuzzles", &Level0::_firstTovrinTier2CompletedPuzzles)
      .Field("doorPuzzleCompleted", &Level0::doorPuzzleCompleted)
      .Field("levelFinished", &Level0::levelFinished)
      .Field("timer", &Level0::timer)
      .Method("Init", &Level0::Init)
      .Method("OnTriggerFirstTovrin", &Level0::OnTriggerFirstTovrin)
      .Method("FinalDoorPuzzleCompleted", &Level0::FinalDoorPuzzleCompleted);
}

// Null covers several cases at once: no Tovrin, an index out of range or past the fourth, an empty
// entry, or a puzzle that is not a PuzzleLines. Callers therefore need just one test.
PuzzleLines* Level0::TierPuzzle(int tier, int index) const {
  const std::vector<Ref<PuzzleBase>>* list = TierList(firstTovrin.Get(), tier);
  if (!list || index < 0 || index >= static_cast<int>(list->size()) || index >= TIER_PUZZLES) return nullptr;
  return dynamic_cast<PuzzleLines*>((*list)[static_cast<std::size_t>(index)].Get());
}

void Level0::Awake() {
  LevelBase::Awake();
  CheckLevelData();
}

void Level0::CheckLevelData() const {
  const std::string self = Describe();
  if (!firstTovrin.Get()) {
    LogWarning(self, ": firstTovrin is not set; the Tovrin's tiers, its puzzles and its completion are skipped");
  } else {
    for (int tier = 1; tier <= 2; ++tier) {
      const std::vector<Ref<PuzzleBase>>& list = *TierList(firstTovrin.Get(), tier);
      // Counts lines puzzles among the first four entries only. The list's size is compared
      // separately, so five entries with four lines puzzles in front still give a warning.
      int lines = 0;
      for (int i = 0; i < TIER_PUZZLES; ++i)
        if (TierPuzzle(tier, i)) ++lines;
      if (lines != TIER_PUZZLES || list.size() != TIER_PUZZLES)
        LogWarning(self, ": firstTovrin.tier", tier, "Puzzles holds ", list.size(), " entries with ", lines,
                   " lines puzzles, not ", TIER_PUZZLES,
                   tier == 1 ? "; hint 1 is never completed by the tier"
                             : "; the Tovrin never completes and the door puzzle stays inactive",
                   list.size() > TIER_PUZZLES ? " (entries past the fourth are not counted)" : "");
    }
  }
  if (!entryPuzzleButtons.Get())
    LogWarning(self, ": entryPuzzleButtons is not set; the entrance cannot be solved and the gate stays shut");
  if (!entryGate.Get()) LogWarning(self, ": entryGate is not set; the entrance opens no gate");
  if (!groundTriggerFirstTovrin.Get())
    LogWarning(self, ": groundTriggerFirstTovrin is not set; nothing raises tier 1");
  if (!firstTovrinBox.Get())
    LogWarning(self, ": firstTovrinBox is not set; no ornaments light, and the slots puzzle shows when tier 1 is done");
  if (!firstTovrinSlots.Get()) LogWarning(self, ": firstTovrinSlots is not set; nothing raises tier 2");
  if (!finalDoorPuzzle.Get()) LogWarning(self, ": finalDoorPuzzle is not set; the level cannot be finished");
  if (!finalDoorCameraLook.Get())
    LogWarning(self, ": finalDoorCameraLook is not set; the completion does not show the door");
  if (!endLevelDoor.Get()) LogWarning(self, ": endLevelDoor is not set; the level ends without opening it");
  for (int i = 0; i <= CHECKPOINT_TOVRIN; ++i)
    if (i >= static_cast<int>(playerCheckpoints.size()) || !playerCheckpoints[static_cast<std::size_t>(i)].Get())
      LogWarning(self, ": playerCheckpoints[", i, "] is not set; a restore there starts at the level start");
  for (int i = 0; i <= 3; ++i)
    if (!HintAt(i)) LogWarning(self, ": hints[", i, "] is not set; that hint is never offered");
}

// Init must come last, because a restore overrides what the earlier steps set. Step 8 makes the
// door puzzle inactive, for example, and Restore makes it active again when tier 2 was finished.
// The slots code is likewise drawn before a solved slots puzzle is set completed.
void Level0::Start() {
  Ref<Level0> self = this;
  // 1. The entrance.
  if (PuzzleButtons* buttons = entryPuzzleButtons.Get())
    buttons->afterCompletionAction += [self] {
      if (Level0* level = self.Get()) level->OnEntrancePuzzleCompleted();
    };
  // 2. The ground trigger.
  if (Trigger* trigger = groundTriggerFirstTovrin.Get())
    trigger->TriggerAction() += [self] {
      if (Level0* level = self.Get()) level->OnTriggerFirstTovrin();
    };
  // 3. Tier 1.
  for (int i = 0; i < TIER_PUZZLES; ++i)
    if (PuzzleLines* puzzle = TierPuzzle(1, i))
      puzzle->afterCompletionAction += [self, i] {
        if (Level0* level = self.Get()) level->OnFirstTovrinTier1PuzzleCompleted(i);
      };
  // 4. Every linked pair of the eight tier puzzles is an analytics event.
  for (int i = 0; i < TIER_PUZZLES; ++i)
    for (int tier = 1; tier <= 2; ++tier)
      if (PuzzleLines* puzzle = TierPuzzle(tier, i))
        puzzle->OnLinkedPointsCompleted += [] {
          if (Analytics* analytics = Events()) analytics->LogFirstLevelLinesCompleted();
        };
  // 5. Tier 2.
  for (int i = 0; i < TIER_PUZZLES; ++i)
    if (PuzzleLines* puzzle = TierPuzzle(2, i))
      puzzle->afterCompletionAction += [self, i] {
        if (Level0* level = self.Get()) level->OnFirstTovrinTier2PuzzleCompleted(i);
      };
  // 6. The slots code, drawn anew at every start.
  if (PuzzleSlots* slots = firstTovrinSlots.Get()) {
    slots->InitCode();
    slots->afterCompletionAction += [self] {
      if (Level0* level = self.Get()) level->OnSlotsPuzzleCompleted();
    };
  }
  // 7. Every press at the entrance.
  if (PuzzleButtons* buttons = entryPuzzleButtons.Get()) {
    // OnButtonPressed holds a single function, not a list of handlers. Whatever was set before is
    // moved into the new one and called first; a plain assignment would drop it.
    std::function<void()> before = std::move(buttons->OnButtonPressed);
    buttons->OnButtonPressed = [before = std::move(before)] {
      if (before) before();
      if (Analytics* analytics = Events()) analytics->LogFirstLevelButtonsTapped();
    };
  }
  // 8. The door puzzle, inactive until the Tovrin completes.
  if (PuzzleLines* door = finalDoorPuzzle.Get()) {
    door->SetInactiveState(true, false, 0.0f);
    door->afterCompletionAction += [self] {
      if (Level0* level = self.Get()) level->FinalDoorPuzzleCompleted();
    };
  }
  // 9.
  if (PuzzleBox* box = firstTovrinBox.Get()) box->SetAlwaysPeek(true);
  // 10.
  Init();
}

void Level0::Update() {
  // The end of the level waits for the door puzzle; each update that finds this flag set hands the
  // end state to RunLevelEnd.
  if (!doorPuzzleCompleted) return;
  LevelEndSteps steps;
  steps.showLoading = true;
  RunLevelEnd(doorPuzzleCompleted, levelFinished, timer, endLevelDoor, steps);
}

// --- step handlers ---------------------------------------------------------------

void Level0::OnEntrancePuzzleCompleted() {
  if (Analytics* analytics = Events()) analytics->LogFirstLevelButtonsCompleted();
  SetHintCompleted(0);
  if (GameGUI* gui = GameGUI::Instance()) gui->HideHintButton(false, false);
  if (GameSettings* settings = GameSettings::Instance()) {
    // The solve is recorded before the gate starts to open. If the record is restored after that,
    // Restore uses SetOpened, so the player does not face a shut gate with a solved entrance.
    settings->SavePuzzleBoxState(LEVEL_ID, ENTRANCE_BOX, true);
    settings->SaveTovrinInteraction(LEVEL_ID, CHECKPOINT_ENTRANCE);
  }
  if (Gate* gate = entryGate.Get()) gate->Open(GATE_OPEN_DELAY);
}

void Level0::OnTriggerFirstTovrin() {
  if (GameSettings* settings = GameSettings::Instance()) {
    LevelProgress& record = settings->GetLevelProgress(LEVEL_ID);
    // The list may be missing or empty at this point, so it is lengthened before entry 0 is
    // written. The flag is set ahead of the Tovrin test and so is recorded even without a Tovrin.
    Lengthen(record.triggerStates, TRIGGER_FLAGS);
    (*record.triggerStates)[0] = true;
  }
  Tovrin* tovrin = firstTovrin.Get();
  if (!tovrin) return;
  // Registered before Unlock, so the handler is in place however soon the rise ends.
  AddAfterRiseHandler();
  // In a fresh play this goes from 0 to 1; the slots puzzle later adds one more and unlocks tier
  // 2.
  _firstTovrinCurrentTier += 1;
  tovrin->Unlock(_firstTovrinCurrentTier);
}

// Each call adds another handler, so a session should come here by one path only: the ground
// trigger when it fires, or Restore when the saved record says it already has.
void Level0::AddAfterRiseHandler() {
  Tovrin* tovrin = firstTovrin.Get();
  if (!tovrin) return;
  Ref<Level0> self = this;
  tovrin->AfterUnlockAction() += [self] {
    if (Level0* level = self.Get()) level->GiveViewBackAfterRise();
  };
}

// Adds a puzzle to its tier's counter at most once, whether the solve comes from the record or
// from play. The false return tells callers to stop before any step that depends on the count.
bool Level0::CountTierPuzzle(int tier, int index) {
  if (tier < 1 || tier > 2 || index < 0 || index >= TIER_PUZZLES) return false;
  // Tiers count from 1 and the array from 0, so puzzle 3 of tier 2 is _counted[1][3].
  bool& counted = _counted[static_cast<std::size_t>(tier - 1)][static_cast<std::size_t>(index)];
  if (counted) {
    LogWarning(Describe(), ": tier ", tier, " puzzle ", index, " was counted already; not counted again");
    return false;
  }
  counted = true;
  int& count = tier == 1 ? _firstTovrinTier1CompletedPuzzles : _firstTovrinTier2CompletedPuzzles;
  count += 1;
  return true;
}

void Level0::OnFirstTovrinTier1PuzzleCompleted(int index) {
  PuzzleLines* puzzle = TierPuzzle(1, index);
  // Saving comes before the count test, so a puzzle that reports completion again still has its
  // current grid stored.
  if (GameSettings* settings = GameSettings::Instance(); settings && puzzle) {
    settings->SavePuzzleLines(LEVEL_ID, TOVRIN, 1, index, puzzle->gridMatrix);
    settings->SaveTovrinInteraction(LEVEL_ID, CHECKPOINT_TOVRIN);
  }
  if (!CountTierPuzzle(1, index)) return;
  // Equality is reached once, since each call that gets past the guard raises the counter by
  // exactly one. With three puzzles restored, the next new solve makes 3 + 1 = 4 and completes the
  // hint.
  if (_firstTovrinTier1CompletedPuzzles == TIER_PUZZLES) {
    SetHintCompleted(1);
    // The box shows the slots puzzle when it opens; without a box nothing would.
    if (!firstTovrinBox.Get())
      if (PuzzleSlots* slots = firstTovrinSlots.Get()) slots->gameObject().SetActive(true);
  }
}

// Moves the Tovrin from tier 1 to tier 2. Hint, saved box state and unlock do not depend on the
// GUI; without one, only the button and the camera look are skipped.
void Level0::OnSlotsPuzzleCompleted() {
  SetHintCompleted(2);
  GameGUI* gui = GameGUI::Instance();
  if (gui) gui->HideHintButton(false, false);
  if (GameSettings* settings = GameSettings::Instance()) settings->SavePuzzleBoxState(LEVEL_ID, SLOTS_BOX, true);
  Tovrin* tovrin = firstTovrin.Get();
  if (!tovrin) return;
  _firstTovrinCurrentTier += 1;
  tovrin->Unlock(_firstTovrinCurrentTier);
  if (gui)
    gui->LookAtTarget(tovrin->completionCameraTarget.Get(), SLOTS_LOOK, SLOTS_LOOK_TRANSITION, SLOTS_LOOK_DELAY);
}

void Level0::OnFirstTovrinTier2PuzzleCompleted(int index) {
  PuzzleLines* puzzle = TierPuzzle(2, index);
  if (GameSettings* settings = GameSettings::Instance(); settings && puzzle) {
    settings->SavePuzzleLines(LEVEL_ID, TOVRIN, 2, index, puzzle->gridMatrix);
    settings->SaveTovrinInteraction(LEVEL_ID, CHECKPOINT_TOVRIN);
  }
  if (!CountTierPuzzle(2, index)) return;
  // Tier 2 must be full and the completion not yet begun; Restore sets the same flag when the
  // saved tier was already full.
  if (_firstTovrinTier2CompletedPuzzles != TIER_PUZZLES || _tovrinCompleted) return;
  Tovrin* tovrin = firstTovrin.Get();
  if (!tovrin) return;
  // Set before CompleteTovrin, so a handler that runs during the completion cannot start it a
  // second time.
  _tovrinCompleted = true;
  if (!_climaxHandlerAdded) {
    _climaxHandlerAdded = true;
    Ref<Level0> self = this;
    // The climax handler has to be registered before CompleteTovrin is called, since it is what
    // makes the door puzzle active.
    tovrin->CompleteAction() += [self] {
      if (Level0* level = self.Get()) level->OnTovrinCompletionClimax();
    };
  }
  tovrin->CompleteTovrin();
}

void Level0::OnTovrinCompletionClimax() {
  if (GameGUI* gui = GameGUI::Instance(); gui && finalDoorCameraLook.Get())
    gui->LookAtTarget(finalDoorCameraLook.Get(), DOOR_LOOK, DOOR_LOOK_TRANSITION, DOOR_LOOK_DELAY);
  // Outside the camera test on purpose: hint 3 and the door puzzle must advance even when there is
  // no GUI or no look target.
  SetHintCompleted(3);
  if (PuzzleLines* door = finalDoorPuzzle.Get()) door->SetInactiveState(false, true, DOOR_PUZZLE_DELAY);
}

// --- Init ------------------------------------------------------------------------

void Level0::Init() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogError(Describe(), ": no GameSettings; the level starts unsolved and nothing is saved");
    return;
  }
  LevelProgress& record = settings->GetLevelProgress(LEVEL_ID);
  // Repair comes before the choice below. An initialized record that lacks one of its maps would
  // otherwise go to SetUp, which empties the whole record and loses the saved flags and grids.
  if (record.initialized) RepairRecord(record);
  if (record.initialized && record.tovrinsTier && record.tierPuzzles)
    Restore(record);
  else
    SetUp(record);
  // Hands the record back after either path, so a new setup, a repair or a corrected checkpoint is
  // stored too.
  settings->SetLevelProgress(settings->GetLevelProgress(LEVEL_ID), LEVEL_ID);
}

void Level0::RepairRecord(LevelProgress& record) const {
  const std::string self = Describe();
  if (Lengthen(record.triggerStates, TRIGGER_FLAGS))
    LogWarning(self, ": the saved triggerStates is missing or short; lengthened to ", TRIGGER_FLAGS, " with false");
  if (Lengthen(record.puzzleBoxesStates, BOX_FLAGS))
    LogWarning(self, ": the saved puzzleBoxesStates is missing or short; lengthened to ", BOX_FLAGS, " with false");
  if (!record.tovrinsTier) {
    LogWarning(self, ": the saved record lacks tovrinsTier; made empty and the rest restored");
    // An empty value is enough for Restore to go on: an empty tierPuzzles makes RestoreTier return
    // -1, while the trigger, the entrance and the slots puzzle are still restored from their
    // flags.
    record.tovrinsTier.emplace();
  }
  if (!record.tierPuzzles) {
    LogWarning(self, ": the saved record lacks tierPuzzles; made empty and the rest restored");
    record.tierPuzzles.emplace();
  }
}

void Level0::SetUp(LevelProgress& record) {
  record.initialized = true;
  record.tovrinsTier.emplace();
  record.tierPuzzles.emplace();
  record.triggerStates.emplace();
  record.puzzleBoxesStates.emplace();
  // -1 stands for no checkpoint; Restore moves the player only for 0 and above.
  record.lastTovrinInteraction = -1;
  record.triggerStates->push_back(false);
  (*record.tovrinsTier)[TOVRIN] = 0;
  record.puzzleBoxesStates->assign(BOX_FLAGS, false);
  if (HintBase* first = HintAt(0)) first->SetAvailable(true);
}

// Returns -1 when the record has no entry for the tier, otherwise the number of puzzles counted,
// which may be 0. The difference matters: an existing entry raises the Tovrin's tier even with a
// count of 0. The record's tierPuzzles must be set, which Init checks before calling Restore.
int Level0::RestoreTier(const LevelProgress& record, int tier) {
  const auto found = record.tierPuzzles->find(TierPuzzleKey(TOVRIN, tier));
  if (found == record.tierPuzzles->end()) return -1;
  int count = 0;
  for (int i = 0; i < TIER_PUZZLES; ++i) {
    const std::optional<PuzzleProgress>& entry = found->second[static_cast<std::size_t>(i)];
    if (!entry || !entry->matrix) continue;
    // Counted before the puzzle is looked up, so a saved grid still counts where the level has no
    // lines puzzle at that index.
    if (!CountTierPuzzle(tier, i)) continue;
    if (PuzzleLines* puzzle = TierPuzzle(tier, i)) puzzle->SetCompleted(*entry->matrix);
    ++count;
  }
  if (Tovrin* tovrin = firstTovrin.Get()) tovrin->SetUnlockedTier(tier);
  return count;
}

// Puts the objects straight into their saved state instead of running the step handlers, so the
// restore itself starts no completion and no camera look. The tier counters are filled first,
// because the slots puzzle, the door puzzle and the hints are decided from them.
void Level0::Restore(LevelProgress& record) {
  Tovrin* tovrin = firstTovrin.Get();
  // 3. The ground trigger.
  const bool triggered = Flag(record.triggerStates, 0);
  if (Trigger* trigger = groundTriggerFirstTovrin.Get()) trigger->SetTriggerCompleted(triggered);
  if (triggered) {
    if (_firstTovrinCurrentTier == 0) _firstTovrinCurrentTier = 1;
    if (tovrin) tovrin->SetUnlockedTier(1);
    // The plate will not fire again: its after-rise handler is registered
    // here, so the tier-2 rise gives the view back as in an unbroken play.
    AddAfterRiseHandler();
  }
  // 4. Tier 1, the box and the slots puzzle in it.
  bool tier1Done = false, tier2Done = false;
  // A count of 0 or more means the record has a tier 1 entry, and that alone puts the current tier
  // at 1, even if the trigger flag is not set. The next unlock, from the slots puzzle, then asks
  // for tier 2.
  if (const int count = RestoreTier(record, 1); count >= 0) {
    _firstTovrinCurrentTier = 1;
    if (PuzzleBox* box = firstTovrinBox.Get()) box->SetPuzzlesCompleted(count);
    if (_firstTovrinTier1CompletedPuzzles == TIER_PUZZLES) {
      if (PuzzleSlots* slots = firstTovrinSlots.Get()) slots->gameObject().SetActive(true);
      tier1Done = true;
    }
  }
  // 5. Tier 2.
  if (RestoreTier(record, 2) >= 0 && _firstTovrinTier2CompletedPuzzles == TIER_PUZZLES) {
    // Marks the completion as done without calling CompleteTovrin. The door puzzle becomes active
    // with no delay, which is the state the climax handler leads to.
    _tovrinCompleted = true;
    if (PuzzleLines* door = finalDoorPuzzle.Get()) door->SetInactiveState(false, false, 0.0f);
    tier2Done = true;
  }
  // 6. The entrance.
  const bool entranceDone = Flag(record.puzzleBoxesStates, ENTRANCE_BOX);
  if (entranceDone) {
    if (PuzzleButtons* buttons = entryPuzzleButtons.Get()) buttons->SetCompleted();
    if (Gate* gate = entryGate.Get()) gate->SetOpened();
  }
  // 7. The slots puzzle, after the box has been shown open.
  const bool slotsDone = Flag(record.puzzleBoxesStates, SLOTS_BOX);
  if (slotsDone) {
    if (PuzzleSlots* slots = firstTovrinSlots.Get()) slots->SetCompleted();
    // Needed when the slots puzzle was solved but no tier 2 grid was saved yet: RestoreTier then
    // returned -1 and did not raise tier 2.
    if (tovrin) tovrin->SetUnlockedTier(2);
  }
  // 8. Hints, each done only after the one before.
  if (!entranceDone) {
    if (HintBase* first = HintAt(0)) first->SetAvailable(true);
  } else {
    // The nesting stops at the first unfinished step. With the entrance and tier 1 done but the
    // slots puzzle open, hints 0 and 1 are completed and 2 and 3 are left, whatever tier 2 says.
    SetHintCompleted(0);
    if (tier1Done) {
      SetHintCompleted(1);
      if (slotsDone) {
        SetHintCompleted(2);
        if (tier2Done) SetHintCompleted(3);
      }
    }
  }
  // 9. The checkpoint of the last step.
  const int checkpoint = record.lastTovrinInteraction;
  if (checkpoint >= 0) {
    // The index must lie within the list and its entry must be set. With two checkpoints, a saved
    // 5 fails the first test and becomes -1.
    const bool known = checkpoint < static_cast<int>(playerCheckpoints.size()) &&
                       playerCheckpoints[static_cast<std::size_t>(checkpoint)].Get();
    if (!known) {
      LogWarning(Describe(), ": the saved lastTovrinInteraction ", checkpoint,
                 " names no checkpoint; the player starts at the level start");
      // Written to the record itself, not to a local copy, so Init stores the correction and the
      // warning does not come back at the next start.
      record.lastTovrinInteraction = -1;
    }
    if (PlayerController* player = PlayerController::Instance())
      player->SetPlayerAtCheckpoint(playerCheckpoints, record.lastTovrinInteraction);
  }
}

}  // namespace tv
