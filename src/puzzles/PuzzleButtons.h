#pragma once
// PuzzleButtons: a puzzle of stone buttons set into a panel. Each press
// toggles one stone between up and pressed; the stone eases to its pose and
// colours over a few frames, and the puzzle is solved when the pressed set
// equals `code`. No wrong move, no failure.
//
// Scene data binds each stone's control (`myButton`) to
// StoneButtonPressed(id), id = 1 + the stone's index in `buttons`.
//
// Start (frame's first): every stone gets Init(i + 1, this); a stone already
// marked pressed by a restore takes its pressed pose and colours at once.
// Frame tick (frame's first): while active, each moving stone eases its
// local position (Vector3::Slerp; the up pose is the zero vector), "_Color"
// and "_Emission" by 0.2 per frame (not scaled by time); when its local z is
// within 0.001 of the target it settles and CheckCompleted runs. Each stone
// colours its own copy of its renderer's material.
// Completion: StartCompletion (exit unpressable, not solving), the success
// flash, 1 s, afterCompletionAction, OnExitClicked. No connectedBox.
// Restore (SetCompleted): the code's stones pressed, completed, without
// sound, flash or callback; before the start step the stones show it when
// Init runs, after it they show it at once.
//
// Symbols (comfort option symbolsOnLines, followed every frame, active or
// not): a pressed stone also shows an inset outline over its control
// (`myButton`), so pressed and up differ by depth and outline, not by colour
// alone; made when first shown.
//
// Bad level data is logged once at start, naming the puzzle and field: a
// `code` shorter than `buttons` (missing entries read as up), a stone
// without `myTransform` (it settles at once) or without a MeshRenderer on it
// (no colour). Main thread only.
#include <functional>
#include <vector>

#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "puzzles/PuzzleBase.h"

namespace tv {

class PuzzleButtons;

struct StoneButton {
  static constexpr float EASING = 0.2f;
  static constexpr float SETTLE_RANGE = 0.001f;
  static constexpr Vector3 PRESSED_POSITION{0, 0, -0.05f};

  Ref<GameObject> myTransform;
  Ref<Button> myButton;
  Ref<MeshRenderer> myRenderer;  // set at start
  Ref<PuzzleButtons> myPuzzle;   // set at start
  Vector3 pressedPosition{};     // set at start
  int id = 0;                    // set at start
  bool isPressed = false;
  bool isAnimating = false;
  Ref<GameObject> pressedOutline;  // run time: the cue, made when first shown

  void Init(int buttonID, PuzzleButtons& puzzle);
  // A press request the puzzle passed on: toggles a resting stone of an
  // active, unsolved puzzle with a click.
  void OnButtonPressed();
  // The pressed pose and colours at once.
  void InitPressed();
  // One frame of easing (the puzzle calls it while active).
  void Step();
  // The outline shown exactly while `shown` (cues on and pressed).
  void ShowOutline(bool shown);
  bool OutlineShown() const;
  void SetPressed() { isPressed = true; }
  bool IsPressed() const { return isPressed; }
  int Id() const { return id; }

  // Defined in the .cpp, where PuzzleButtons is complete.
  static void Reflect(Reflector<StoneButton>& r);
};

class PuzzleButtons : public PuzzleBase {
  TV_COMPONENT(PuzzleButtons)
 public:
  static constexpr int CODE_LENGTH = 25;
  static constexpr float BEFORE_COMPLETE = 1.0f;
  static constexpr Color START_EMISSION{96.0f / 255.0f, 96.0f / 255.0f, 96.0f / 255.0f, 1.0f};

  Color normalColor{0, 0, 0, 0};
  Color pressedColor{0, 0, 0, 0};
  Color emmisiveColor = START_EMISSION;
  Color pressedEmmisiveColor{0, 0, 0, 0};
  std::vector<bool> code = std::vector<bool>(CODE_LENGTH, false);
  std::vector<StoneButton> buttons;
  std::function<void()> OnButtonPressed;

  void StoneButtonPressed(int id);
  void CheckCompleted();
  void SetCompleted();
  void Complete();
  Sequence IE_Complete();

  // code[i], with entries past the end of `code` reading as up.
  bool CodeAt(size_t i) const { return i < code.size() && code[i]; }

  static void Reflect(Reflector<PuzzleButtons>& r) {
    r.Inherit<PuzzleBase>()
        .Field("normalColor", &PuzzleButtons::normalColor)
        .Field("pressedColor", &PuzzleButtons::pressedColor)
        .Field("emmisiveColor", &PuzzleButtons::emmisiveColor)
        .Field("pressedEmmisiveColor", &PuzzleButtons::pressedEmmisiveColor)
        .Field("code", &PuzzleButtons::code)
        .Field("buttons", &PuzzleButtons::buttons)
        .Method("StoneButtonPressed", &PuzzleButtons::StoneButtonPressed)
        .Method("CheckCompleted", &PuzzleButtons::CheckCompleted)
        .Method("SetCompleted", &PuzzleButtons::SetCompleted);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  friend struct StoneButton;
  void ReportBadData() const;
  bool _stonesStarted = false;
};

}  // namespace tv
