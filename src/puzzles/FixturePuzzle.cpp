/*
 * Runs the completion steps of a puzzle without rules of its own. Solve, TestComplete and a
 * successful help result each hand IE_Complete to StartCompletion, which refuses a second start;
 * after its waits and the flash, IE_Complete ends in Complete.
 */
#include "puzzles/FixturePuzzle.h"

#include "platform/base/Log.h"
#include "world/PuzzleBox.h"

namespace tv {

void FixturePuzzle::Solve() {
  if (!isActive || isPanning) {
    LogInfo(Describe(), ": Solve while not in the puzzle view is ignored");
    return;
  }
  StartCompletion(IE_Complete(), "Solve");
}

void FixturePuzzle::Fail() {
  if (!isActive || isPanning || isCompleted) return;
  PlayEffect(false);
}

void FixturePuzzle::TestComplete() { StartCompletion(IE_Complete(), "TestComplete"); }

void FixturePuzzle::SetCompleted() { isCompleted = true; }

void FixturePuzzle::OnHelpAdShown(bool success) {
  if (!success) return;
  HideHelpDesk(true);
  StartCompletion(IE_Complete(), "a help reward");
}

Sequence FixturePuzzle::IE_Complete() {
  co_await Seconds(BEFORE_FLASH);
  PlayEffect(true);
  co_await Seconds(AFTER_FLASH);
  Complete();
}

void FixturePuzzle::Complete() {
  InvokeAfterCompletion();
  if (PuzzleBox* box = connectedBox.Get()) box->PuzzleCompleted();
  // StartCompletion has already set isCompleted, so this exit does not run OnExitClickedCallback.
  OnExitClicked();
}

}  // namespace tv
