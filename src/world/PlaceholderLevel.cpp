/*
 * Polls the door puzzle's flag each frame and, once it is set, hands the level's fields to the
 * shared level end with steps chosen by level data.
 */
#include "world/PlaceholderLevel.h"

#include "platform/base/Log.h"
#include "services/Analytics.h"

namespace tv {

void PlaceholderLevel::Init() {
  if (!_firstHintAvailable) return;
  if (HintBase* first = HintAt(0))
    first->SetAvailable(true);
  else
    LogWarning(Describe(), ": _firstHintAvailable without a hint 0; no hint made available");
}

void PlaceholderLevel::Update() {
  if (!doorPuzzleCompleted) return;
  LevelEndSteps steps;
  steps.showLoading = _showLoading;
  if (_logFinishedLevel2)
    steps.beforeDoor = [] {
      if (Analytics* analytics = Analytics::Instance()) analytics->LogFinishedLevel2();
    };
  // Reached on every frame after completion: levelFinished and timer persist as members, while
  // steps is rebuilt each time.
  RunLevelEnd(doorPuzzleCompleted, levelFinished, timer, endLevelDoor, steps);
}

}  // namespace tv
