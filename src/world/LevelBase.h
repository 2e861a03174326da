#pragma once
// LevelBase: the base of every level script (one per playable scene). It
// gives the level its save key (LEVEL_ID), its ordered hints, the camera
// outro of the level end, the rule by which hints become available one after
// another, and the common level end its subclasses' frame ticks run.
//
// Overridable, the base's doing nothing: Start() (start-up: the scripts wire
// their callbacks and call Init()), Init() (restores the level's progress)
// and Update() (frame tick: the scripts watch for the level end there).
// Awake checks the save key (a subclass overriding Awake calls
// LevelBase::Awake first): an empty or the default LEVEL_ID logs one error
// naming the scene (two levels on one key would restore each other's
// progress). GameGUI finds the level script of a
// loaded level scene and keeps it as its active level.
// Main thread only; the outro is a sequence of this component.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "world/HintBase.h"

namespace tv {

class Door;

class LevelBase : public Component {
  TV_COMPONENT(LevelBase)
 public:
  static constexpr const char* DEFAULT_LEVEL_ID = "level";
  static constexpr float OUTRO_SECONDS = 0.5f;
  // Level end times, in seconds after the door puzzle was solved.
  static constexpr float LEVEL_END_FINISH_SECONDS = 0.6f;
  static constexpr float LEVEL_END_LOAD_SECONDS = 5.5f;
  static constexpr float LEVEL_END_FADE_DELAY = 2.0f;
  static constexpr float LEVEL_END_LOADING_DELAY = 2.0f;

  // --- fields, in their order (level data unless marked) ----------------------
  std::string LEVEL_ID = DEFAULT_LEVEL_ID;
  Ref<GameObject> cameraOutroTarget;
  std::vector<Ref<HintBase>> hints;
  int _currentHintIndex = 0;  // run time: hints completed so far

  virtual void Init() {}
  // Hint `index` is done: it becomes unavailable, and the hint at the next
  // `_currentHintIndex` (not index + 1) available if the list has one. An
  // index outside `hints`, or an empty entry, is logged and skipped; the
  // count goes on.
  void SetHintCompleted(int index);
  // Starts IE_PanCameraOutro.
  void PanCameraOutro();
  // The puzzle camera takes the view at the player camera's pose and moves
  // to `cameraOutroTarget` in 0.5 s (positions on an arc about the world
  // origin, rotations spherical), and stays there. No target, puzzle camera
  // or player camera: one line, no outro. Ends early on the way to the menu.
  Sequence IE_PanCameraOutro();

  // What a level does when a Tovrin's rise has ended: only while the puzzle
  // camera holds the view and no puzzle is entered or being solved, it ends
  // a look still running (which would otherwise move the puzzle camera
  // later, inside a puzzle view entered meanwhile) and gives the view back
  // (GameGUI.GoToFPSCamera); otherwise nothing.
  void GiveViewBackAfterRise();

  // The hint at `index`, or null when out of range or empty (no line).
  HintBase* HintAt(int index) const;

  static void Reflect(Reflector<LevelBase>& r) {
    r.Field("LEVEL_ID", &LevelBase::LEVEL_ID)
        .Field("cameraOutroTarget", &LevelBase::cameraOutroTarget)
        .Field("hints", &LevelBase::hints)
        .Field("_currentHintIndex", &LevelBase::_currentHintIndex)
        .Method("SetHintCompleted", &LevelBase::SetHintCompleted)
        .Method("PanCameraOutro", &LevelBase::PanCameraOutro);
  }

  // The content rules of a level script kind (registered per kind name):
  // LEVEL_ID set and not the default; the id is claimed once per build list.
  static void RegisterContentRules(std::string typeName);

 protected:
  void Awake() override;

  // What a level script's level end does besides the common steps.
  struct LevelEndSteps {
    bool showLoading = true;           // ActivateLoading(2) at the finish
    std::function<void()> beforeDoor;  // the level's extra, before the door opens
  };
  // The common level end, called by a level script's frame tick with its own
  // fields: `timer` counts while `doorPuzzleCompleted`; the first frame past
  // 0.6 s finishes the level once (levelFinished, extras, endLevelDoor.Open(),
  // CompleteLevel, fade, loading, outro; no door: a line, the rest goes on);
  // the first frame past 5.5 s loads the now current
  // level, unless the way to the menu has begun, and switches this
  // component's frame tick off. The first frame that sees the door puzzle
  // solved hides the pause and hint buttons and closes an open pause panel.
  void RunLevelEnd(bool doorPuzzleCompleted, bool& levelFinished, float& timer, const Ref<Door>& endLevelDoor,
                   const LevelEndSteps& steps);

  // "Scene 'level0', object 'Level'" for log lines.
  std::string Describe() const;

 private:
  bool _levelEndBegun = false;
};

}  // namespace tv
