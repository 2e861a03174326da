#pragma once
// TutorialManager: teaches the controls and the first puzzle in the tutorial
// level (Singleton; it lives in the menu scene). GameGUI calls Init with the
// saved `tutorialStep` whenever a tutorial scene loads:
//   0  the controls step: a how-to hint, then the look pad and the move
//      joystick brought on screen one at a time, each with a finger and a
//      bar that fills as the player looks around and walks; at its end step
//      1 is saved, the pause button comes back and the puzzle step starts;
//   1  the puzzle step: a finger over the tutorial's lines puzzle shows the
//      first drag, a second one the detour if the puzzle is still unsolved
//      8 s after the first pair was joined;
//   other  nothing (the tutorial is done).
//
// One step at a time, inside its level: Init stops a step still running
// before it starts its own (a controls step cut short gives the HUD back),
// and the running step stops (its hints hidden, its fingers stopped, the
// controls' fades put back to fully shown) when the tutorial scene it runs
// for unloads. The puzzle step looks its finger
// containers and its lines puzzle up in that scene only.
//
// Missing level or menu data (a finger container, an effect, a bar, a hint)
// logs one line each when its step begins; that visual is skipped and the
// step runs on (progress, waits, save). A fade that would have ended
// something (the finger's strokes, the hint's object) ends it at once.
//
// Main thread only; the step sequences belong to this component.
#include <array>
#include <cstddef>
#include <string>

#include "core/Singleton.h"
#include "gui/UIAlpha.h"
#include "gui/UITransform.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Vector.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/ui/UIImage.h"

namespace tv {

class PuzzleLines;

class TutorialManager : public Singleton<TutorialManager> {
  TV_COMPONENT(TutorialManager)
 public:
  static constexpr float HOW_TO_SECONDS = 4.5f;
  static constexpr float HOW_TO_FADE_SECONDS = 1.5f;
  static constexpr float HINT_SETTLE_SECONDS = 0.5f;
  static constexpr float HINT_OUT_SECONDS = 1.0f;
  // Progress per unit of the look axes, per mouse pixel (x the axis scale)
  // and per unit of horizontal walking.
  static constexpr float LOOK_PROGRESS_PER_AXIS = 0.0015f;
  static constexpr float MOUSE_PIXELS_TO_AXIS = 0.1f;
  static constexpr float MOVE_PROGRESS_PER_UNIT = 0.05f;
  static constexpr float FINGER_FADE_PROGRESS = 0.2f;
  static constexpr float FIRST_FINGER_DELAY = 0.3f;
  static constexpr float FIRST_LINK_WAIT = 1.5f;
  static constexpr float SECOND_FINGER_COUNTDOWN = 8.0f;
  static constexpr const char* FIRST_FINGER_PATH = "Puzzles/PuzzleLines/Canvas/FingerContainer";
  static constexpr const char* SECOND_FINGER_PATH = "Puzzles/PuzzleLines/Canvas/FingerContainer2";

  // --- serialised (menu scene data), in their order ----------------------------
  Ref<GameObject> _howToStepGO;
  Ref<GameObject> _lookStepGO;
  Ref<GameObject> _moveStepGO;
  Ref<LookPad> _lookPad;
  Ref<MoveJoystick> _moveJoy;
  Ref<UIAlpha> _tutorialHintHowToEffect;
  Ref<UIAlpha> _tutorialHintHowIconEffect;
  Ref<UIAlpha> _tutorialHintLookEffect;
  Ref<UIAlpha> _tutorialHintMoveEffect;
  Ref<UIAlpha> _lookPadAlpha;
  Ref<UIAlpha> _moveJoyAlpha;
  Ref<UITransform> _lookFingerXEffect;
  Ref<UITransform> _lookFingerYEffect;
  Ref<UIAlpha> _lookFingerAlpha;
  Ref<UITransform> _moveFingerXEffect;
  Ref<UITransform> _moveFingerYEffect;
  Ref<UIAlpha> _moveFingerAlpha;
  Ref<UIImage> _lookFillBar;
  Ref<UIImage> _moveFillBar;

  // --- run-time state ----------------------------------------------------------
  int currentStep = 0;
  // A tutorial scene has loaded (never cleared).
  bool gameSceneLoaded = false;
  // Set by the lines puzzle's link event during the puzzle step.
  bool puzzleLinkCompleted = false;

  // 1: the puzzle step; 0: HUD hidden, then the controls step; other: nothing.
  void Init(int step);

  // A step sequence is running.
  bool stepRunning() const;
  // The progress of the controls step's bars (0 outside them).
  float lookProgress() const { return _lookProgress; }
  float moveProgress() const { return _moveProgress; }

  static void Reflect(Reflector<TutorialManager>& r) {
    r.Field("_howToStepGO", &TutorialManager::_howToStepGO)
        .Field("_lookStepGO", &TutorialManager::_lookStepGO)
        .Field("_moveStepGO", &TutorialManager::_moveStepGO)
        .Field("_lookPad", &TutorialManager::_lookPad)
        .Field("_moveJoy", &TutorialManager::_moveJoy)
        .Field("_tutorialHintHowToEffect", &TutorialManager::_tutorialHintHowToEffect)
        .Field("_tutorialHintHowIconEffect", &TutorialManager::_tutorialHintHowIconEffect)
        .Field("_tutorialHintLookEffect", &TutorialManager::_tutorialHintLookEffect)
        .Field("_tutorialHintMoveEffect", &TutorialManager::_tutorialHintMoveEffect)
        .Field("_lookPadAlpha", &TutorialManager::_lookPadAlpha)
        .Field("_moveJoyAlpha", &TutorialManager::_moveJoyAlpha)
        .Field("_lookFingerXEffect", &TutorialManager::_lookFingerXEffect)
        .Field("_lookFingerYEffect", &TutorialManager::_lookFingerYEffect)
        .Field("_lookFingerAlpha", &TutorialManager::_lookFingerAlpha)
        .Field("_moveFingerXEffect", &TutorialManager::_moveFingerXEffect)
        .Field("_moveFingerYEffect", &TutorialManager::_moveFingerYEffect)
        .Field("_moveFingerAlpha", &TutorialManager::_moveFingerAlpha)
        .Field("_lookFillBar", &TutorialManager::_lookFillBar)
        .Field("_moveFillBar", &TutorialManager::_moveFillBar)
        .Field("currentStep", &TutorialManager::currentStep)
        .Field("gameSceneLoaded", &TutorialManager::gameSceneLoaded)
        .Field("puzzleLinkCompleted", &TutorialManager::puzzleLinkCompleted)
        .Method("Init", &TutorialManager::Init);
  }

 protected:
  void Start() override;

 private:
  // A finger loop: two or three strokes played one after another forever.
  struct FingerLoop {
    std::array<Ref<UITransform>, 3> strokes;
    size_t count = 0;
    // Given to the first stroke's first play only; kept by its later plays.
    EffectCallback onCycleStart;
  };
  enum LoopId : size_t { LOOK_LOOP, MOVE_LOOP, FIRST_FINGER_LOOP, SECOND_FINGER_LOOP, LOOP_COUNT };

  Sequence IE_UpdateControlsStep();
  Sequence IE_UpdatePuzzleStep();
  void OnSceneLoaded(SceneHandle scene);
  void OnSceneUnloaded(SceneHandle scene);
  // Stops the running step: sequence, fingers, hints; the controls' fades
  // end fully shown; with giveHudBack, a controls step's hidden pause button,
  // look pad and joystick are shown again while a level is loaded. Nothing
  // happens when no step runs.
  void StopStep(bool giveHudBack);
  void StartLoop(LoopId id);
  void PlayStroke(LoopId id, size_t index, bool first);
  void StopLoop(LoopId id);
  // One line per missing menu field of the controls step.
  void ReportMissingControlsData() const;
  // The lines puzzle and the finger effects of the tutorial scene.
  bool FindPuzzleStepData();

  float _lookProgress = 0.0f;
  float _moveProgress = 0.0f;
  SequenceId _stepSequence = 0;
  SceneHandle _tutorialScene;
  std::array<FingerLoop, LOOP_COUNT> _loops;
  Ref<PuzzleLines> _puzzle;
  Ref<GameObject> _firstFinger;
  Ref<GameObject> _secondFinger;
  Ref<UIAlpha> _firstFingerAlpha;
  Ref<UIAlpha> _secondFingerAlpha;
  Ref<UITransform> _secondRight;
  Ref<UITransform> _secondDown;
};

}  // namespace tv
