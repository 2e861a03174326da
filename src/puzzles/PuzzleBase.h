#pragma once
// PuzzleBase: the frame every puzzle kind in the world derives from. It owns
// how a puzzle is entered (walking into its trigger volume, or tapping its
// display), the 0.5 s camera pan to `cameraTarget` and back, the exit
// control and its turning pivot, the help desk, the success / failure flash
// and the entered / left / completed callbacks. A kind adds its input, rules
// and completion sequence on top.
//
// Steps a kind extends (frame's step first, then its own): Start() and
// Update(). Virtual: OnHelpClicked(), OnHelpAdShown(success).
//
// Start: `interactableCollider` = the BoxCollider of this object; the exit
// button is hidden and pressable; `myCanvas` gets the puzzle camera as event
// camera; with both help objects set (and the desk's first child, its
// MeshColorLerp and a button under `helpButtonGO`) the help desk is wired and
// `helpButtonGO` hidden; with a "Exit/Pivot" under `puzzleDisplay` the exit
// button's press leaves the puzzle and a pointer relay (EventTrigger) added
// at run time gives its press feedback. `completionEffect` never takes hits.
//
// Frame tick: while the player is in range and the puzzle is idle (not
// active, not panning, not completed) every touch begun this frame is cast
// from Camera::main through Physics::RaycastFromCamera; a first hit on
// `displayCollider` enters, unless the touch began on an interface element
// other than the full-screen look pad (a HUD button, the joystick). Then the
// help and exit pivots ease toward their target z angles by 0.15 per frame
// (not scaled by time); both rest at 186 and show at 376 degrees.
//
// Trigger: the "Player" tag entering the volume sets `isInteractable` and
// enters at once, unless the puzzle is completed and not
// `interactableAfterCompleted`; leaving clears `isInteractable`. A walk-in
// reported before Start or while the puzzle camera holds the view (a look
// elsewhere) is kept and runs at the first frame tick after both, if the
// player is still in range and the rule above still allows it.
//
// Enter (OnPuzzleClicked) and leave (OnExitClicked) follow their steps in
// order; both need the puzzle camera, the player camera and the GameGUI:
// without one, entering is refused with a line before anything changes.
// The pan (IE_PanCamera) takes the view like every camera move: the puzzle
// camera is placed at the player camera, switched on, and the player's
// controls and camera off; the pan out gives it back. A pan stops without
// giving the view back when the GUI is on its way to the menu.
//
// Completion contract: a kind whose rules are met calls StartCompletion with
// its completion sequence; the frame marks the puzzle completed, makes the
// exit button unpressable, clears GameGUI.IsSolvingPuzzle and runs the
// sequence, which plays the flash, waits, calls InvokeAfterCompletion() (the
// list runs once per puzzle) and ends with OnExitClicked(). A second request
// (a second help reward, a test completion of a solved puzzle) is refused
// with a line. Help rewards that come back for a solved, left or destroyed
// puzzle are dropped.
//
// Symbols (comfort option symbolsOnLines, read when a flash starts): the
// flash also shows a tick (success) or a cross (failure) over its middle for
// cues::MARK_SECONDS; the mark is made at the first such flash, beside the
// flash image.
//
// Missing level data is logged with the object and field and that part is
// skipped (no pan target: the camera stays at the player's view; no display
// collider: no tap; no canvas, button or flash image: nothing shown or hidden).
// Main thread only; sequences belong to this component.
#include <cstdint>
#include <functional>

#include <optional>

#include "gui/MeshColorLerp.h"
#include "platform/engine/Events.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/graphics/CameraGlide.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UIImage.h"
#include "world/PuzzleBox.h"

namespace tv {

class Camera;
struct Touch;

enum class PuzzleState { locked = 0, unlocked = 1, inProgress = 2, completed = 3 };
enum class PuzzleType { lines = 0, numbers = 1, buttons = 2 };

}  // namespace tv

TV_ENUM_NAMES(tv::PuzzleState, "locked", "unlocked", "inProgress", "completed")
TV_ENUM_NAMES(tv::PuzzleType, "lines", "numbers", "buttons")

namespace tv {

class PuzzleBase : public Component {
  TV_COMPONENT(PuzzleBase)
 public:
  static constexpr float REST_ANGLE = 186.0f;
  static constexpr float SHOWN_ANGLE = 376.0f;
  static constexpr float PIVOT_EASING = 0.15f;
  static constexpr float PAN_SECONDS = 0.5f;
  static constexpr float PAN_APERTURE = 0.6f;
  static constexpr float FLASH_SECONDS = 1.0f;
  static constexpr const char* PLAYER_TAG = "Player";
  static constexpr const char* EXIT_PIVOT_PATH = "Exit/Pivot";
  static constexpr Color SUCCESS_COLOR{0, 1, 0, 1};
  static constexpr Color FAILURE_COLOR{1, 0, 0, 1};

  // --- fields, in their order (level data unless marked) ----------------------
  PuzzleType puzzleType = PuzzleType::lines;
  Ref<BoxCollider> displayCollider;
  Ref<GameObject> puzzleDisplay;
  Ref<GameObject> cameraTarget;
  bool interactableAfterCompleted = false;
  Ref<BoxCollider> interactableCollider;  // set at start
  Action afterCompletionAction;
  Ref<PuzzleBox> connectedBox;
  Ref<GameObject> helpDeskGO;
  Ref<GameObject> helpButtonGO;
  Ref<GameObject> helpDeskPivot;         // set at start
  Ref<MeshColorLerp> helpDeskEffect;     // set at start
  Ref<MeshColorLerp> exitEffect;         // set at start
  Ref<GameObject> exitPivot;             // set at start
  Ref<Canvas> myCanvas;
  Ref<Button> interactButton;
  Ref<Button> exitButton;
  Ref<UIImage> completionEffect;
  PuzzleState state = PuzzleState::locked;  // run time from here on
  bool isActive = false;
  bool isPanEnabled = true;
  bool isPanning = false;
  bool isInteractable = false;
  bool isCompleted = false;
  bool isHelpDeskAvailable = false;
  bool isShowingHelpDesk = false;
  bool isAbleToExit = true;
  float _currentHelpAngle = 0.0f;
  float _targetAngle = REST_ANGLE;
  float _currentExitAngle = 0.0f;
  float _targetExitAngle = REST_ANGLE;
  std::function<void()> OnPuzzleClickedCallback;
  std::function<void()> OnExitClickedCallback;
  std::function<void()> OnCameraPanIn;
  std::function<void()> OnCameraPanOut;

  bool IsCompleted() const { return isCompleted; }
  bool IsActive() const { return isActive; }

  // --- operations ---------------------------------------------------------------
  void OnPuzzleClicked();
  void OnExitClicked();
  void SetColliderState(bool state);
  void SetAbleToExit(bool state) { isAbleToExit = state; }
  void SetPanCameraEnabled(bool enabled) { isPanEnabled = enabled; }
  void ShowHelpDesk();
  void HideHelpDesk(bool instant);
  virtual void OnHelpClicked();
  virtual void OnHelpAdShown(bool success);
  void PlayEffect(bool success);
  void OnHelpDownEvent(const PointerEventData& e);
  void OnHelpUpExit(const PointerEventData& e);
  void OnExitDownEvent(const PointerEventData& e);
  void OnExitUpExit(const PointerEventData& e);

  Sequence IE_PanCamera(bool panIn);
  Sequence IE_PlayEffect(bool success);
  // The flash's tick / cross (null until a flash has shown one).
  UIImage* flashMark() const { return _flashMark.Get(); }

  // --- the puzzle view (reads transforms only: the content check uses it too) ----
  // Where the pan ends on a screen of `aspect` (width / height): the camera
  // target's pose; on a screen taller than wide it backs off along its view to
  // 1 / aspect of its distance to the display, so the width shows what a
  // landscape screen shows from top to bottom, at the same size on the phone.
  // The target's pose as it is without a display; a default pose without a target.
  CameraPose ViewPose(float aspect) const;
  // Anchored positions a kind gives its exit button and the help button (the
  // first under `helpButtonGO`) on a screen of `aspect`; empty keeps the
  // position in the level data. The frame moves nothing itself.
  struct ControlPlacement {
    std::optional<Vector2> exit, help;
  };
  virtual ControlPlacement ControlsFor(float aspect) const;

  // --- completion contract (for the kinds) ----------------------------------------
  // Marks the puzzle completed, makes the exit button unpressable, clears
  // GameGUI.IsSolvingPuzzle and starts `completion`. Refused (false, one
  // line, the sequence never runs) when the puzzle is completed already.
  bool StartCompletion(Sequence completion, const char* reason);
  // afterCompletionAction, at most once in the life of the puzzle; a second
  // call is ignored with a line.
  void InvokeAfterCompletion();

  // What OnHelpClicked hands the ad service: it passes the result to
  // OnHelpAdShown unless the puzzle has been solved, left (or entered again)
  // or destroyed since, in which case the result is dropped with a line.
  std::function<void(bool success)> HelpResultHandler();

  // The sequences of the pan and the flash last started (0: none).
  SequenceId panSequence() const { return _panSequence; }
  SequenceId effectSequence() const { return _effectSequence; }
  // A walk-in is waiting for the start step or for the view to come back.
  bool hasPendingWalkIn() const { return _pendingWalkIn; }
  bool started() const { return _started; }

  static void Reflect(Reflector<PuzzleBase>& r) {
    r.Field("puzzleType", &PuzzleBase::puzzleType)
        .Field("displayCollider", &PuzzleBase::displayCollider)
        .Field("puzzleDisplay", &PuzzleBase::puzzleDisplay)
        .Field("cameraTarget", &PuzzleBase::cameraTarget)
        .Field("interactableAfterCompleted", &PuzzleBase::interactableAfterCompleted)
        .Field("interactableCollider", &PuzzleBase::interactableCollider)
        .Field("connectedBox", &PuzzleBase::connectedBox)
        .Field("helpDeskGO", &PuzzleBase::helpDeskGO)
        .Field("helpButtonGO", &PuzzleBase::helpButtonGO)
        .Field("helpDeskPivot", &PuzzleBase::helpDeskPivot)
        .Field("helpDeskEffect", &PuzzleBase::helpDeskEffect)
        .Field("exitEffect", &PuzzleBase::exitEffect)
        .Field("exitPivot", &PuzzleBase::exitPivot)
        .Field("myCanvas", &PuzzleBase::myCanvas)
        .Field("interactButton", &PuzzleBase::interactButton)
        .Field("exitButton", &PuzzleBase::exitButton)
        .Field("completionEffect", &PuzzleBase::completionEffect)
        .Field("state", &PuzzleBase::state)
        .Field("isActive", &PuzzleBase::isActive)
        .Field("isPanEnabled", &PuzzleBase::isPanEnabled)
        .Field("isPanning", &PuzzleBase::isPanning)
        .Field("isInteractable", &PuzzleBase::isInteractable)
        .Field("isCompleted", &PuzzleBase::isCompleted)
        .Field("isHelpDeskAvailable", &PuzzleBase::isHelpDeskAvailable)
        .Field("isShowingHelpDesk", &PuzzleBase::isShowingHelpDesk)
        .Field("isAbleToExit", &PuzzleBase::isAbleToExit)
        .Field("_currentHelpAngle", &PuzzleBase::_currentHelpAngle)
        .Field("_targetAngle", &PuzzleBase::_targetAngle)
        .Field("_currentExitAngle", &PuzzleBase::_currentExitAngle)
        .Field("_targetExitAngle", &PuzzleBase::_targetExitAngle)
        .Method("OnPuzzleClicked", &PuzzleBase::OnPuzzleClicked)
        .Method("OnExitClicked", &PuzzleBase::OnExitClicked)
        .Method("SetColliderState", &PuzzleBase::SetColliderState)
        .Method("SetAbleToExit", &PuzzleBase::SetAbleToExit)
        .Method("SetPanCameraEnabled", &PuzzleBase::SetPanCameraEnabled)
        .Method("ShowHelpDesk", &PuzzleBase::ShowHelpDesk)
        .Method("HideHelpDesk", &PuzzleBase::HideHelpDesk)
        .Method("OnHelpClicked", &PuzzleBase::OnHelpClicked)
        .Method("PlayEffect", &PuzzleBase::PlayEffect);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

  // "PuzzleLines 'Tier1/P2'" for log lines.
  std::string Describe() const;

 private:
  void WireHelpDesk();
  void WireExitButton();
  void TapToEnter();
  bool TouchEntersDisplay(const Camera& camera, const Touch& touch) const;
  void EasePivots();
  // Makes (once) and shows the flash's tick or cross over the flash image.
  UIImage* ShowFlashMark(UIImage& flash, bool success);
  void RunPendingWalkIn();
  // The trigger rule: an unsolved puzzle, or one that stays enterable.
  bool WalkInAllowed() const { return !isCompleted || interactableAfterCompleted; }
  // Puzzle camera, player camera and GUI are there (else one line, false).
  bool CanTakeView(const char* operation) const;
  static bool PuzzleCameraHoldsView();
  static void SetButtonShown(const Ref<Button>& button, bool shown);

  bool _started = false;
  bool _pendingWalkIn = false;
  bool _completionStarted = false;
  bool _afterCompletionInvoked = false;
  // Changes on every enter and leave: a help result for an earlier visit is stale.
  std::uint64_t _visit = 0;
  SequenceId _panSequence = 0;
  SequenceId _effectSequence = 0;
  Ref<UIImage> _flashMark;
};

}  // namespace tv
