#pragma once
// FixtureLinesLevel: a test-only level script for fixture levels with lines
// puzzles. Registered only in the fixture registry.
//
// Start: every puzzle of `puzzles` (at most four: one Tovrin tier) saves its
// grid when completed (GameSettings.SavePuzzleLines(LEVEL_ID, 1, 1, i,
// gridMatrix)); `darkPuzzle`, if set, goes dark at once. Then the level's
// record is restored (each saved grid handed to SetCompleted, immediately,
// without sound or callback) or set up, and saved.
// SaveFirstGrid (scenario scripts): writes `grid`, a JSON array of integers,
// as the saved grid of puzzles[0] whatever it holds, as a record written for
// another layout of the level would; text that is no such array is refused
// with a line.
// Main thread only.
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "puzzles/PuzzleLines.h"

namespace tv {

class FixtureLinesLevel : public Component {
  TV_COMPONENT(FixtureLinesLevel)
 public:
  static constexpr const char* LEVEL_ID = "fixture_lines";

  std::vector<Ref<PuzzleLines>> puzzles;
  Ref<PuzzleLines> darkPuzzle;

  void Init();
  void SaveFirstGrid(const std::string& grid);

  static void Reflect(Reflector<FixtureLinesLevel>& r) {
    r.Field("puzzles", &FixtureLinesLevel::puzzles)
        .Field("darkPuzzle", &FixtureLinesLevel::darkPuzzle)
        .Method("SaveFirstGrid", &FixtureLinesLevel::SaveFirstGrid);
  }

 protected:
  void Start() override;
};

}  // namespace tv
