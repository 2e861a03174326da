#pragma once
// PlaceholderLevel: the level script of a level whose own script is not
// written yet (the tutorial and the two puzzle levels stand in with it). It
// keeps the level's save key and hints, and runs the common level end on
// the fields every level script has (`endLevelDoor` is level data, opened
// 0.6 s after the door puzzle); `FinalDoorPuzzleCompleted` (bindable,
// and the `call` step of scripted runs) solves the level's door puzzle.
// Level data chooses the level end's differences: `_showLoading` (the
// loading screen; not in the tutorial), `_logFinishedLevel2` (the second
// puzzle level's analytics before the door) and `_firstHintAvailable`
// (Init makes hint 0 available, as the first puzzle level does).
// Start-up calls Init(); Init touches no save record.
// Main thread only.
#include "platform/engine/Reflection.h"
#include "world/Door.h"
#include "world/LevelBase.h"

namespace tv {

class PlaceholderLevel : public LevelBase {
  TV_COMPONENT(PlaceholderLevel)
 public:
  bool _showLoading = true;
  bool _logFinishedLevel2 = false;
  bool _firstHintAvailable = false;
  Ref<Door> endLevelDoor;
  // Run time.
  bool doorPuzzleCompleted = false;
  bool levelFinished = false;
  float timer = 0.0f;

  void Init() override;
  void FinalDoorPuzzleCompleted() { doorPuzzleCompleted = true; }

  static void Reflect(Reflector<PlaceholderLevel>& r) {
    r.Inherit<LevelBase>()
        .Field("_showLoading", &PlaceholderLevel::_showLoading)
        .Field("_logFinishedLevel2", &PlaceholderLevel::_logFinishedLevel2)
        .Field("_firstHintAvailable", &PlaceholderLevel::_firstHintAvailable)
        .Field("endLevelDoor", &PlaceholderLevel::endLevelDoor)
        .Field("doorPuzzleCompleted", &PlaceholderLevel::doorPuzzleCompleted)
        .Field("levelFinished", &PlaceholderLevel::levelFinished)
        .Field("timer", &PlaceholderLevel::timer)
        .Method("Init", &PlaceholderLevel::Init)
        .Method("FinalDoorPuzzleCompleted", &PlaceholderLevel::FinalDoorPuzzleCompleted);
  }

 protected:
  void Start() override { Init(); }
  void Update() override;
};

}  // namespace tv
