#pragma once
// Level1: the level script of the second puzzle level. Two side Tovrins
// (two tiers of four lines puzzles each) and a main Tovrin (one tier):
//  - a ground trigger in front of each side Tovrin raises its tier 1;
//  - the four tier-1 puzzles of the first side Tovrin feed a box hiding a
//    buttons puzzle, those of the second a box hiding a slots puzzle; the
//    hidden puzzle raises tier 2 of its Tovrin;
//  - four tier-2 puzzles complete a side Tovrin, whose climax lights its
//    root of the main Tovrin (slot 0 first, slot 1 second); the later of the
//    two climaxes raises the main Tovrin (either order);
//  - the main Tovrin's four puzzles complete it and its climax opens the
//    white gate after 2.2 s, in front of the final door's lines puzzle;
//  - that puzzle unlocks the door and starts the common level end.
// No hint is ever made available here.
//
// Record (GameSettings.GetLevelProgress(LEVEL_ID), asked again by every
// handler): tiers "p1t1", "p1t2" (first side), "p2t1", "p2t2" (second side),
// "p3t1" (main); triggerStates [first, second]; puzzleBoxesStates [buttons,
// slots]; lastTovrinInteraction 0, 1 or 2 (the checkpoint index).
//
// Counting is guarded: a tier puzzle counts once (played or restored), the
// side completions (R0, R1) run once each and the main Tovrin rises once.
// The after-rise give-back of each side Tovrin hands the view back only when
// it is safe (LevelBase::GiveViewBackAfterRise). Damaged records are
// mended in Init with one line each (short flag lists lengthened, missing
// maps made and restored, a checkpoint past the list starts at the start)
// and the mend is saved. Missing references and tiers without four lines
// puzzles are reported once at start-up; what needs them is skipped.
// Main thread only; start-up runs in Start, the level end in Update.
#include <array>
#include <functional>
#include <vector>

#include "platform/engine/Reflection.h"
#include "world/LevelBase.h"

namespace tv {

class Door;
class Gate;
class PuzzleButtons;
class PuzzleBox;
class PuzzleLines;
class PuzzleSlots;
class Tovrin;
class Trigger;
struct LevelProgress;

class Level1 : public LevelBase {
  TV_COMPONENT(Level1)
 public:
  static constexpr int FIRST_TOVRIN = 1;
  static constexpr int SECOND_TOVRIN = 2;
  static constexpr int MAIN_TOVRIN = 3;
  static constexpr int TIER_PUZZLES = 4;
  static constexpr int FIRST_CHECKPOINT = 0;
  static constexpr int SECOND_CHECKPOINT = 1;
  static constexpr int MAIN_CHECKPOINT = 2;
  static constexpr int CHECKPOINTS = 3;
  static constexpr int FLAGS = 2;  // trigger flags and box flags each
  static constexpr float SIDE_LOOK = 2.5f;
  static constexpr float SIDE_LOOK_TRANSITION = 0.8f;
  static constexpr float SIDE_LOOK_DELAY = 0.7f;
  static constexpr float MAIN_LOOK = 4.5f;
  static constexpr float MAIN_LOOK_TRANSITION = 0.8f;
  static constexpr float MAIN_LOOK_DELAY = 2.9f;
  static constexpr float WHITE_GATE_DELAY = 2.2f;

  // --- fields, in their order (level data up to playerCheckpoints) ------------
  Ref<Trigger> groundTriggerFirstTovrin;
  Ref<Trigger> groundTriggerSecondTovrin;
  Ref<Tovrin> firstTovrin;
  Ref<Tovrin> secondTovrin;
  Ref<Tovrin> mainTovrin;
  Ref<PuzzleButtons> firstTovrinButtons;
  Ref<PuzzleSlots> secondTovrinSlots;
  Ref<PuzzleLines> finalDoorPuzzle;
  Ref<PuzzleBox> firstTovrinBox;
  Ref<PuzzleBox> secondTovrinBox;
  Ref<Door> endLevelDoor;
  Ref<Gate> whiteGate;
  std::vector<Ref<GameObject>> playerCheckpoints;
  int _firstTovrinCurrentTier = 0;
  int _firstTovrinTier2CompletedPuzzles = 0;
  int _secondTovrinCurrentTier = 0;
  int _secondTovrinTier2CompletedPuzzles = 0;
  int _mainTovrinCompletedPuzzles = 0;
  bool doorPuzzleCompleted = false;
  bool levelFinished = false;
  float timer = 0.0f;

  void Init() override;

  // --- step handlers -------------------------------------------------------------
  void OnTriggerFirstTovrin();
  void OnTriggerSecondTovrin();
  void OnButtonsFirstTovrin();
  void OnSlotsSecondTovrin();
  void OnFirstTovrinTier1PuzzleCompleted(int index);
  void OnFirstTovrinTier2PuzzleCompleted(int index);
  void OnSecondTovrinTier1PuzzleCompleted(int index);
  void OnSecondTovrinTier2PuzzleCompleted(int index);
  void OnMainTovrinTier1PuzzleCompleted(int index);
  void FirstTovrinBox_OnCompleted() {}
  void SecondTovrinBox_OnCompleted() {}
  void ActivateMainTovrinRoots(int index);
  void FinalDoorPuzzleCompleted();

  // Defined beside the code: most field types are only declared here.
  static void Reflect(Reflector<Level1>& r);

 protected:
  void Start() override;
  void Update() override;

 private:
  // What one side Tovrin shares between its handlers.
  struct Side {
    int tovrin = 0;      // the record's Tovrin number (p<n>t<tier>)
    int checkpoint = 0;  // also its lastTovrinInteraction and root slot
    int flag = 0;        // its trigger flag and box flag
    Trigger* trigger = nullptr;
    Tovrin* body = nullptr;
    PuzzleBox* box = nullptr;
    int* currentTier = nullptr;
    int* tier2Completed = nullptr;
    std::array<bool, TIER_PUZZLES>* tier2Counted = nullptr;
    bool* completed = nullptr;  // its climax (R0 / R1) has run
    std::function<void()>* giveBack = nullptr;
  };
  Side FirstSide();
  Side SecondSide();

  void WireTier(Tovrin* tovrin, int tier, void (Level1::*handler)(int));
  void OnTrigger(Side side);
  void OnHiddenPuzzleSolved(Side side);
  void OnTier1Solved(Side side, int index);
  void OnTier2Solved(Side side, int index);
  // R0 / R1: the side's root lit; the main Tovrin rises when both are done.
  void OnSideClimax(Side side);
  void RaiseMainTovrin();
  // The lines puzzle `index` of the tier, or null (logged).
  PuzzleLines* TierPuzzle(Tovrin* tovrin, int tier, int index) const;
  void SaveGrid(int tovrin, int tier, int index, int checkpoint);

  // Init's parts.
  void Mend(LevelProgress& record);
  // Replays a saved tier onto its puzzles; the number of puzzles restored.
  int RestoreTier(const LevelProgress& record, Tovrin* tovrin, int tovrinNumber, int tier,
                  std::array<bool, TIER_PUZZLES>* counted);
  void SetUp(LevelProgress& record);
  void CheckLevelData();

  std::array<bool, TIER_PUZZLES> _firstTier2Counted{};
  std::array<bool, TIER_PUZZLES> _secondTier2Counted{};
  std::array<bool, TIER_PUZZLES> _mainCounted{};
  bool _firstCompleted = false;
  bool _secondCompleted = false;
  bool _mainRisen = false;
  bool _mainCompleted = false;
  std::function<void()> _firstGiveBack;
  std::function<void()> _secondGiveBack;
};

}  // namespace tv
