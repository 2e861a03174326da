/*
 * Saves the solved grids of a level's lines puzzles through GameSettings and puts them back when
 * the level starts. Start hooks a saving callback onto each puzzle and then runs Init, which hands
 * the stored grids to the puzzles or sets up an empty record. Saving and restoring both go by the
 * puzzle's position in `puzzles`, so reordering that list gives a stored grid to a different
 * puzzle.
 */
#include "puzzles/FixtureLinesLevel.h"

#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "platform/base/Log.h"
#include "platform/engine/Reflection.h"

namespace tv {

void FixtureLinesLevel::Start() {
  for (size_t i = 0; i < puzzles.size() && i < 4; ++i) {
    const Ref<PuzzleLines> puzzle = puzzles[i];
    const int index = static_cast<int>(i);
    if (PuzzleLines* p = puzzle.Get())
      p->afterCompletionAction.Add([puzzle, index] {
        PuzzleLines* solved = puzzle.Get();
        GameSettings* settings = GameSettings::Instance();
        if (solved && settings) settings->SavePuzzleLines(LEVEL_ID, 1, 1, index, solved->gridMatrix);
      });
  }
  if (PuzzleLines* dark = darkPuzzle.Get()) dark->SetInactiveState(true, false, 0);
  Init();
}

void FixtureLinesLevel::Init() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("FixtureLinesLevel: no GameSettings; nothing restored");
    return;
  }
  LevelProgress& record = settings->GetLevelProgress(LEVEL_ID);
  const std::string key = TierPuzzleKey(1, 1);
  if (record.initialized && record.tierPuzzles && record.tierPuzzles->count(key)) {
    const TierPuzzleArray& saved = record.tierPuzzles->at(key);
    // Bounded by both lists: a record of four grids on a level with two puzzles restores the first
    // two. An empty slot leaves its puzzle as it is.
    for (size_t i = 0; i < saved.size() && i < puzzles.size(); ++i)
      if (saved[i] && saved[i]->matrix)
        if (PuzzleLines* p = puzzles[i].Get()) p->SetCompleted(*saved[i]->matrix);
  } else {
    record.initialized = true;
    record.tierPuzzles.emplace();
  }
  settings->SetLevelProgress(record, LEVEL_ID);
}

void FixtureLinesLevel::SaveFirstGrid(const std::string& grid) {
  const ojson value = ojson::parse(grid, nullptr, false);
  std::vector<std::int32_t> cells;
  bool fits = value.is_array();
  // Text that does not parse is no array either, so the loop then runs over an empty one. After
  // the first unfit element `fits` stays false and the cells gathered so far are dropped below.
  for (const ojson& cell : fits ? value : ojson::array()) {
    fits = fits && cell.is_number_integer() && cell.get<std::int64_t>() >= INT32_MIN && cell.get<std::int64_t>() <= INT32_MAX;
    if (fits) cells.push_back(cell.get<std::int32_t>());
  }
  GameSettings* settings = GameSettings::Instance();
  if (!fits || !settings) {
    LogWarning("FixtureLinesLevel.SaveFirstGrid: ", !fits ? "'" + grid + "' is no array of integers" : "no GameSettings",
               "; nothing saved");
    return;
  }
  settings->SavePuzzleLines(LEVEL_ID, 1, 1, 0, std::move(cells));
}

}  // namespace tv
