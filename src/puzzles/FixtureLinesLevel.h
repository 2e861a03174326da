#pragma once
// FixtureLinesLevel: a test-only level script for fixture levels with lines
// puzzles. Registered only in the fixture registry.
//
// Start: every puzzle of `puzzles` (at most four: one Tovrin tier) saves its
// grid when completed (GameSettings.SavePuzzleLines(LEVEL_ID, 1, 1, i,
// gridMatrix)); `darkPuzzle`, if set, goes dark at once. Then the level's
// record is restored (each saved grid handed to SetCompleted, immediately,
// without sound or callback) or set up, and saved.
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

  static void Reflect(Reflector<FixtureLinesLevel>& r) {
    r.Field("puzzles", &FixtureLinesLevel::puzzles).Field("darkPuzzle", &FixtureLinesLevel::darkPuzzle);
  }

 protected:
  void Start() override;
};

}  // namespace tv
