#pragma once
// FixtureFrameLevel: the level script of the frame's fixture level, for
// tests only (registered in the fixture registry). It saves each solve the
// way the game's level scripts do and replays the saved progress when the
// level starts:
//  - tier puzzle i solved: GameSettings.SavePuzzleLines(LEVEL_ID, TOVRIN,
//    TIER, i, its grid), then SaveTovrinInteraction(LEVEL_ID, TOVRIN);
//  - the box's hidden puzzle solved: SavePuzzleBoxState(LEVEL_ID, 0, true);
//  - start: every tier puzzle with a saved grid SetCompleted(), the box
//    SetPuzzlesCompleted(that count), at four the hidden puzzle's object
//    active, the hidden puzzle SetCompleted() when its box state is saved;
//    then the record is saved. No sound, look or callback.
// `boxCompletions` counts the box's OnCompleted calls (scenarios read it).
// Missing puzzles, box or GameSettings are logged once and skipped.
// Main thread only.
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "puzzles/FixturePuzzle.h"
#include "world/PuzzleBox.h"

namespace tv {

class FixtureFrameLevel : public Component {
  TV_COMPONENT(FixtureFrameLevel)
 public:
  static constexpr const char* LEVEL_ID = "fixture_frame";
  static constexpr int TOVRIN = 1;
  static constexpr int TIER = 1;
  static constexpr int BOX_INDEX = 0;

  std::vector<Ref<FixturePuzzle>> tierPuzzles;  // level data: the box's four, in save order
  Ref<PuzzleBox> box;                           // level data
  Ref<FixturePuzzle> hiddenPuzzle;              // level data
  int boxCompletions = 0;
  int restoredPuzzles = 0;  // tier puzzles replayed as solved at start

  static void Reflect(Reflector<FixtureFrameLevel>& r) {
    r.Field("tierPuzzles", &FixtureFrameLevel::tierPuzzles)
        .Field("box", &FixtureFrameLevel::box)
        .Field("hiddenPuzzle", &FixtureFrameLevel::hiddenPuzzle)
        .Field("boxCompletions", &FixtureFrameLevel::boxCompletions)
        .Field("restoredPuzzles", &FixtureFrameLevel::restoredPuzzles);
  }

 protected:
  void Start() override;

 private:
  void OnTierPuzzleSolved(int index);
  void OnHiddenPuzzleSolved();
  void Init();
};

}  // namespace tv
