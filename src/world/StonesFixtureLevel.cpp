/*
 * Restores and records the two puzzles of a test level through GameSettings. Start reads the
 * level's progress, fills up its list of box states, replays the solved ones into the puzzles and
 * then hooks a save onto each puzzle's completion.
 */
#include "world/StonesFixtureLevel.h"

#include <vector>

#include "core/GameSettings.h"
#include "platform/base/Log.h"

namespace tv {

namespace {

// A missing list or an index past its end counts as unsolved. The index must not be negative, as
// only the upper bound is tested.
bool Saved(const LevelProgress& progress, int index) {
  const auto& states = progress.puzzleBoxesStates;
  return states && index < static_cast<int>(states->size()) && (*states)[static_cast<size_t>(index)];
}

void SaveSolved(int index) {
  if (GameSettings* settings = GameSettings::Instance())
    settings->SavePuzzleBoxState(StonesFixtureLevel::LEVEL_ID, index, true);
}

}  // namespace

void StonesFixtureLevel::Start() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("StonesFixtureLevel: no GameSettings; the level neither restores nor saves");
    return;
  }
  // Both states exist from the first start, as a level's own Init sizes its lists.
  LevelProgress progress = settings->GetLevelProgress(LEVEL_ID);
  if (!progress.puzzleBoxesStates || progress.puzzleBoxesStates->size() < 2) {
    std::vector<bool> states = progress.puzzleBoxesStates.value_or(std::vector<bool>{});
    // resize keeps the entries already there: a saved {true} becomes {true, false}, so a solved
    // buttons puzzle stays solved.
    states.resize(2, false);
    progress.puzzleBoxesStates = states;
    progress.initialized = true;
    settings->SetLevelProgress(progress, LEVEL_ID);
  }
  if (PuzzleSlots* s = slots.Get()) {
    s->InitCode();
    if (Saved(progress, SLOTS_STATE)) s->SetCompleted();
    s->afterCompletionAction += [] { SaveSolved(SLOTS_STATE); };
  } else {
    LogWarning("StonesFixtureLevel: slots is not set");
  }
  if (PuzzleButtons* b = buttons.Get()) {
    if (Saved(progress, BUTTONS_STATE)) b->SetCompleted();
    b->afterCompletionAction += [] { SaveSolved(BUTTONS_STATE); };
  } else {
    LogWarning("StonesFixtureLevel: buttons is not set");
  }
}

}  // namespace tv
