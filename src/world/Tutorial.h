#pragma once
// Tutorial: the level script of the tutorial scene. It marks the tutorial's
// record as started (`initialized` only, saved on every entry), logs the
// door puzzle's analytics (entered, a pair joined, left), keeps the player
// inside the door puzzle until it is solved (its exit control does nothing,
// before and after), and ends the level once it is: controls held back,
// the door's unlock sound, then the common level end without a loading
// screen. The hints and the lessons themselves are the TutorialManager's.
//
// The completion is wired through `doorPuzzle`; a PuzzleManager whose puzzle
// list is empty or does not start with it logs one line and changes nothing
// else. No `doorPuzzle`: one line, the level cannot end (it has no puzzle).
// Start-up calls Init(). Main thread only.
#include "platform/engine/Reflection.h"
#include "puzzles/PuzzleLines.h"
#include "world/Door.h"
#include "world/LevelBase.h"

namespace tv {

class Tutorial : public LevelBase {
  TV_COMPONENT(Tutorial)
 public:
  static constexpr const char* TUTORIAL_LEVEL_ID = "tutorial";
  Tutorial() { LEVEL_ID = TUTORIAL_LEVEL_ID; }

  // --- fields, in their order (level data unless marked) ----------------------
  Ref<PuzzleLines> doorPuzzle;
  Ref<Door> endLevelDoor;
  float timer = 0.0f;                // run time from here on
  bool doorPuzzleCompleted = false;
  bool levelFinished = false;

  void Init() override;
  void DoorPuzzleCompleted();

  static void Reflect(Reflector<Tutorial>& r) {
    r.Inherit<LevelBase>()
        .Field("doorPuzzle", &Tutorial::doorPuzzle)
        .Field("endLevelDoor", &Tutorial::endLevelDoor)
        .Field("timer", &Tutorial::timer)
        .Field("doorPuzzleCompleted", &Tutorial::doorPuzzleCompleted)
        .Field("levelFinished", &Tutorial::levelFinished)
        .Method("DoorPuzzleCompleted", &Tutorial::DoorPuzzleCompleted);
  }

 protected:
  void Start() override { Init(); }
  void Update() override;
};

}  // namespace tv
