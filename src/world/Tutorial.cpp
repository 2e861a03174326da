/*
 * Wires the tutorial's door puzzle to analytics and to the end of the level. Init attaches the
 * handlers; solving the puzzle leads to DoorPuzzleCompleted, which unlocks the door and raises a
 * flag, and from then on Update drives RunLevelEnd each frame.
 */
#include "world/Tutorial.h"

#include "core/GameSettings.h"
#include "platform/base/Log.h"
#include "puzzles/PuzzleManager.h"
#include "services/Analytics.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

Analytics* Events() { return Analytics::Instance(); }

}  // namespace

// Meant to run once per puzzle: the handlers are added to what is already there, so a second run
// would log each event twice.
void Tutorial::Init() {
  if (GameSettings* settings = GameSettings::Instance()) {
    LevelProgress record = settings->GetLevelProgress(LEVEL_ID);
    if (!record.initialized) record.initialized = true;
    settings->SetLevelProgress(record, LEVEL_ID);
  } else {
    LogWarning(Describe(), ": no GameSettings; the tutorial's record is not saved");
  }

  PuzzleLines* puzzle = doorPuzzle.Get();
  PuzzleManager* manager = PuzzleManager::Instance();
  // The test for an empty list must come before front(), which is undefined on an empty vector.
  const bool listed = manager && !manager->puzzles.empty() && manager->puzzles.front().Get() == puzzle;
  if (!listed)
    LogWarning(Describe(), ": the PuzzleManager's first puzzle is not doorPuzzle; the level ends with doorPuzzle");
  if (!puzzle) {
    LogError(Describe(), ": doorPuzzle is not set; the level has no puzzle to end it");
    return;
  }
  // The puzzle holds this handler, so it captures a Ref and tests it when called instead of
  // relying on a raw this.
  const Ref<Tutorial> self = this;
  puzzle->afterCompletionAction += [self] {
    if (Tutorial* t = self.Get()) t->DoorPuzzleCompleted();
  };
  // The assignment below replaces the callback, so the earlier one is saved and called first; it
  // may be empty, hence the test.
  std::function<void()> entered = puzzle->OnPuzzleClickedCallback;
  puzzle->OnPuzzleClickedCallback = [entered] {
    if (entered) entered();
    if (Analytics* a = Events()) a->LogTutorialPuzzleEnter();
  };
  std::function<void()> left = puzzle->OnExitClickedCallback;
  puzzle->OnExitClickedCallback = [left] {
    if (left) left();
    if (Analytics* a = Events()) a->LogTutorialPuzzleExit();
  };
  puzzle->SetAbleToExit(false);
  puzzle->OnLinkedPointsCompleted += [] {
    if (Analytics* a = Events()) a->LogTutorialPuzzleLineCompleted();
  };
}

void Tutorial::DoorPuzzleCompleted() {
  if (PlayerController* player = PlayerController::Instance()) player->SetBlockStateTrigger(true);
  if (Door* door = endLevelDoor.Get())
    door->Unlock();
  else
    LogWarning(Describe(), ": endLevelDoor is not set; no unlock sound");
  doorPuzzleCompleted = true;
}

void Tutorial::Update() {
  if (!doorPuzzleCompleted) return;
  // The steps are rebuilt each frame, while the progress of the ending lives in the members passed
  // along with them.
  LevelEndSteps steps;
  steps.showLoading = false;
  RunLevelEnd(doorPuzzleCompleted, levelFinished, timer, endLevelDoor, steps);
}

}  // namespace tv
