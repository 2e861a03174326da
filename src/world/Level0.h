#pragma once
// Level0: the level script of the first puzzle level. Its route: the
// entrance buttons puzzle opens the entry gate; the ground trigger raises
// tier 1 of the Tovrin (four lines puzzles, connected to the box); the box
// opens at four and shows the slots puzzle; the slots puzzle raises tier 2
// (four more lines puzzles); at four the Tovrin completes, the camera shows
// the final door and its lines puzzle becomes usable 3.1 s after the climax;
// solving it ends the level (the common level end, with the loading screen).
//
// Every step is saved at once in the level's LevelProgress (asked for again
// by each handler, never kept); Init replays a saved record onto the world
// with the immediate restore operations, or sets up a new one, and saves.
//
// Record use: triggerStates[0] the ground trigger fired; puzzleBoxesStates
// [0] entrance solved, [1] slots solved; tierPuzzles "p1t1" / "p1t2" the
// tier grids; lastTovrinInteraction 0 after the entrance, 1 at the Tovrin.
//
// Each tier puzzle counts once, solved or restored: no tier count passes 4
// and the Tovrin completes once. A restore whose plate has fired registers
// the plate's after-rise handler itself (the plate never fires again), so
// the tier-2 rise gives the view back as in an unbroken play. Init mends a damaged record (short flag
// lists lengthened with false, a missing map of an initialised record made
// empty and restored, a checkpoint index past the list reset to the start),
// one line each, and its save keeps the repair. Missing level data (a tier
// without four lines puzzles, no box, slots, gate, door, trigger, checkpoint
// or hint 0..3) is logged once at start-up naming the field and what needs
// it; that part is skipped and the rest plays.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleSlots.h"
#include "world/Door.h"
#include "world/Gate.h"
#include "world/LevelBase.h"
#include "world/PuzzleBox.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"

namespace tv {

struct LevelProgress;

class Level0 : public LevelBase {
  TV_COMPONENT(Level0)
 public:
  static constexpr const char* ID = "level0";
  static constexpr int TOVRIN = 1;
  static constexpr int TIER_PUZZLES = 4;
  static constexpr int ENTRANCE_BOX = 0;
  static constexpr int SLOTS_BOX = 1;
  static constexpr int CHECKPOINT_ENTRANCE = 0;
  static constexpr int CHECKPOINT_TOVRIN = 1;
  static constexpr float GATE_OPEN_DELAY = 0.73f;
  static constexpr float SLOTS_LOOK = 6.1f;
  static constexpr float SLOTS_LOOK_TRANSITION = 0.8f;
  static constexpr float SLOTS_LOOK_DELAY = 0.7f;
  static constexpr float DOOR_LOOK = 2.5f;
  static constexpr float DOOR_LOOK_TRANSITION = 0.8f;
  static constexpr float DOOR_LOOK_DELAY = 1.6f;
  static constexpr float DOOR_PUZZLE_DELAY = 3.1f;

  // --- fields, in their order (level data up to playerCheckpoints) -----------
  Ref<Tovrin> firstTovrin;
  Ref<PuzzleButtons> entryPuzzleButtons;
  Ref<PuzzleLines> finalDoorPuzzle;
  Ref<Trigger> groundTriggerFirstTovrin;
  Ref<GameObject> finalDoorCameraLook;
  Ref<PuzzleBox> firstTovrinBox;
  Ref<PuzzleSlots> firstTovrinSlots;
  Ref<Door> endLevelDoor;
  Ref<Gate> entryGate;
  std::vector<Ref<GameObject>> playerCheckpoints;
  int _firstTovrinCurrentTier = 0;
  int _firstTovrinTier1CompletedPuzzles = 0;
  int _firstTovrinTier2CompletedPuzzles = 0;
  bool doorPuzzleCompleted = false;
  bool levelFinished = false;
  float timer = 0.0f;

  Level0() { LEVEL_ID = ID; }

  void Init() override;
  void OnTriggerFirstTovrin();
  void OnFirstTovrinTier1PuzzleCompleted(int index);
  void OnFirstTovrinTier2PuzzleCompleted(int index);
  void FinalDoorPuzzleCompleted() { doorPuzzleCompleted = true; }

  // Lines puzzle `index` (0..3) of tier 1 or 2, or null.
  PuzzleLines* TierPuzzle(int tier, int index) const;
  // The Tovrin's completion has been started (once in a level's life).
  bool tovrinCompleted() const { return _tovrinCompleted; }

  static void Reflect(Reflector<Level0>& r);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Handler E: the entrance buttons solved.
  void OnEntrancePuzzleCompleted();
  // Handler S: the slots puzzle solved.
  void OnSlotsPuzzleCompleted();
  // Handler C: the climax of the Tovrin's completion.
  void OnTovrinCompletionClimax();
  // The plate's handler on the Tovrin's AfterUnlockAction: GiveViewBackAfterRise.
  void AddAfterRiseHandler();
  // Counts tier puzzle `index` once; false when it was counted already.
  bool CountTierPuzzle(int tier, int index);
  // Mends a damaged initialised record in place (one line each).
  void RepairRecord(LevelProgress& record) const;
  // Replays the saved tier onto the world; returns its puzzles counted.
  int RestoreTier(const LevelProgress& record, int tier);
  void SetUp(LevelProgress& record);
  void Restore(LevelProgress& record);
  // Missing level data, reported once at start-up.
  void CheckLevelData() const;

  std::array<std::array<bool, TIER_PUZZLES>, 2> _counted{};
  bool _tovrinCompleted = false;
  bool _climaxHandlerAdded = false;
};

}  // namespace tv
