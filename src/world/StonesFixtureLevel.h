#pragma once
// StonesFixtureLevel: the level script of the buttons and slots fixture
// level, for tests. Registered only in the fixture registry.
//
// Start: sizes LEVEL_ID's box states to two (saving when it had fewer),
// makes the slots code (InitCode), then replays the saved progress: box
// state 0 restores the buttons puzzle, box state 1 the slots puzzle
// (SetCompleted, no sound, flash or callback). A solved puzzle saves
// its state at once (SavePuzzleBoxState). A missing puzzle is logged and
// left out. Main thread only.
#include "platform/engine/Reflection.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleSlots.h"

namespace tv {

class StonesFixtureLevel : public Component {
  TV_COMPONENT(StonesFixtureLevel)
 public:
  static constexpr const char* LEVEL_ID = "fixture_stones";
  static constexpr int BUTTONS_STATE = 0;
  static constexpr int SLOTS_STATE = 1;

  Ref<PuzzleButtons> buttons;
  Ref<PuzzleSlots> slots;

  static void Reflect(Reflector<StonesFixtureLevel>& r) {
    r.Field("buttons", &StonesFixtureLevel::buttons).Field("slots", &StonesFixtureLevel::slots);
  }

 protected:
  void Start() override;
};

}  // namespace tv
