/*
 * Wires the level's puzzles and box to the saved progress, then replays that progress. Start adds
 * the solve handlers and ends with Init, which reads the record, brings the puzzles and the box to
 * that state and saves again. Each handler holds a Ref to the level and does nothing once that Ref
 * no longer resolves.
 */
#include "world/FixtureFrameLevel.h"

#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "platform/base/Log.h"

namespace tv {

void FixtureFrameLevel::Start() {
  for (std::size_t i = 0; i < tierPuzzles.size(); ++i) {
    FixturePuzzle* puzzle = tierPuzzles[i].Get();
    if (!puzzle) {
      LogWarning(gameObject().name, ": FixtureFrameLevel.tierPuzzles[", i, "] is empty; skipped");
      continue;
    }
    // The index is captured because it is the save slot. An empty entry keeps its place: with
    // entry 1 empty, the third puzzle still saves under 2.
    Ref<FixtureFrameLevel> self = this;
    const int index = static_cast<int>(i);
    puzzle->afterCompletionAction.Add([self, index] {
      if (FixtureFrameLevel* level = self.Get()) level->OnTierPuzzleSolved(index);
    });
  }
  if (PuzzleBox* b = box.Get()) {
    Ref<FixtureFrameLevel> self = this;
    b->OnCompleted.Add([self] {
      if (FixtureFrameLevel* level = self.Get()) ++level->boxCompletions;
    });
  } else {
    LogWarning(gameObject().name, ": FixtureFrameLevel.box is empty; the box is not restored");
  }
  if (FixturePuzzle* hidden = hiddenPuzzle.Get()) {
    Ref<FixtureFrameLevel> self = this;
    hidden->afterCompletionAction.Add([self] {
      if (FixtureFrameLevel* level = self.Get()) level->OnHiddenPuzzleSolved();
    });
  }
  Init();
}

void FixtureFrameLevel::OnTierPuzzleSolved(int index) {
  GameSettings* settings = GameSettings::Instance();
  FixturePuzzle* puzzle = tierPuzzles[static_cast<std::size_t>(index)].Get();
  if (!settings || !puzzle) return;
  settings->SavePuzzleLines(LEVEL_ID, TOVRIN, TIER, index, puzzle->gridMatrix);
  settings->SaveTovrinInteraction(LEVEL_ID, TOVRIN);
}

void FixtureFrameLevel::OnHiddenPuzzleSolved() {
  if (GameSettings* settings = GameSettings::Instance()) settings->SavePuzzleBoxState(LEVEL_ID, BOX_INDEX, true);
}

void FixtureFrameLevel::Init() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning(gameObject().name, ": no GameSettings; the level starts unsolved and nothing is saved");
    return;
  }
  const LevelProgress& progress = settings->GetLevelProgress(LEVEL_ID);
  int solved = 0;
  if (progress.tierPuzzles) {
    auto tier = progress.tierPuzzles->find(TierPuzzleKey(TOVRIN, TIER));
    if (tier != progress.tierPuzzles->end()) {
      // Stops at the shorter list, so four saved entries against three puzzles read three.
      for (std::size_t i = 0; i < tier->second.size() && i < tierPuzzles.size(); ++i) {
        const std::optional<PuzzleProgress>& saved = tier->second[i];
        if (!saved || !saved->matrix) continue;
        // A saved grid is counted even where its puzzle entry is empty, so the box is told the
        // number of saved solves.
        if (FixturePuzzle* puzzle = tierPuzzles[i].Get()) puzzle->SetCompleted();
        ++solved;
      }
    }
  }
  // The tests run left to right: the list must exist and be long enough before the entry is read.
  const bool hiddenSolved = progress.puzzleBoxesStates && progress.puzzleBoxesStates->size() > BOX_INDEX &&
                            (*progress.puzzleBoxesStates)[BOX_INDEX];
  restoredPuzzles = solved;
  if (PuzzleBox* b = box.Get()) b->SetPuzzlesCompleted(solved);
  if (FixturePuzzle* hidden = hiddenPuzzle.Get()) {
    // With fewer than four solved the object stays as the scene has it; it is not switched off
    // here.
    if (solved == 4) hidden->gameObject().SetActive(true);
    if (hiddenSolved) hidden->SetCompleted();
  }
  settings->SaveAll();
}

}  // namespace tv
