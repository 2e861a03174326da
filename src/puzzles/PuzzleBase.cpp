/*
 * Carries a puzzle through entering, solving and leaving, whatever its rules are. Walking in or
 * tapping the display leads to OnPuzzleClicked, which starts the pan in; isActive turns true when
 * that pan ends, and OnExitClicked needs it to start the way back. isPanning holds off entering
 * and leaving during a glide, and _visit ties a help result to the visit that asked for it. A
 * concrete puzzle passes its own sequence to StartCompletion and calls InvokeAfterCompletion from
 * it. Start must have run before a puzzle can be entered.
 */
#include "puzzles/PuzzleBase.h"

#include <algorithm>
#include <string>

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "audio/AudioMenu.h"
#include "core/Functions.h"
#include "core/GameSettings.h"
#include "gui/CameraMoves.h"
#include "gui/GameGUI.h"
#include "gui/MeshColorLerp.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/input/Input.h"
#include "platform/math/Scalar.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TouchRays.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleCues.h"
#include "puzzles/PuzzleManager.h"
#include "services/AdsController.h"
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"

namespace tv {

namespace {

// Looked up on each call and not kept; null while there is no manager or it has no camera, which
// callers have to test.
Camera* ThePuzzleCamera() {
  PuzzleManager* manager = PuzzleManager::Instance();
  return manager ? manager->puzzleCamera.Get() : nullptr;
}

Camera* ThePlayerCamera() {
  PlayerController* player = PlayerController::Instance();
  return player ? player->M_Camera() : nullptr;
}

void SetControls(bool state) {
  if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(state, true);
}

void SetSolving(bool solving) {
  if (GameGUI* gui = GameGUI::Instance()) gui->SetSolvingPuzzle(solving);
}

CameraPose PoseOfObject(const GameObject& object) {
  return {object.transform().position(), object.transform().rotation()};
}

// The press landed on an interface element that is not the look pad (which
// lies under the whole screen and must not hide the world from taps). The
// event system's own hit test of the press is reused when it saw the press.
bool TouchOnInterface(const Touch& touch) {
  EventSystem* events = EventSystem::Current();
  if (!events) return false;
  GameObject* pressed = nullptr;
  if (!events->PressedThisFrame(touch.fingerId, pressed)) {
    UIRaycastHit hit = events->Raycast(touch.position);
    pressed = hit.graphic ? &hit.graphic->gameObject() : nullptr;
  }
  if (!pressed) return false;
  GameObject* receiver = EventSystem::FindHandler(pressed, PointerEventKind::Down);
  // An element without any handler for the press still counts as interface and blocks the tap.
  // Only a receiver that carries a LookPad lets the touch through to the world.
  return !(receiver && receiver->GetComponent<LookPad>());
}

}  // namespace

// On a view narrower than it is high, moves the camera straight back so that the display still
// fits in width. At distance 2 and aspect 0.5 the new distance is 2 / 0.5 = 4, so the camera backs
// off by 2. Without a target the result is a default pose.
CameraPose PuzzleBase::ViewPose(float aspect) const {
  const GameObject* target = cameraTarget.Get();
  if (!target) return {};
  CameraPose pose = PoseOfObject(*target);
  const BoxCollider* display = displayCollider.Get();
  // Written as a negated comparison so that an aspect that is not a number also keeps the plain
  // pose, like zero and below. From 1 upwards no backing off is needed.
  if (!display || !(aspect > 0.0f) || aspect >= 1.0f) return pose;
  const Vector3 forward = pose.rotation * Vector3{0, 0, 1};
  const float distance = Vector3::Dot(display->transform().position() - pose.position, forward);
  // A display level with the camera or behind it gives no distance to scale, and a negative one
  // would push the camera forward.
  if (distance <= 0.0f) return pose;
  pose.position = pose.position - forward * (distance / aspect - distance);
  return pose;
}

PuzzleBase::ControlPlacement PuzzleBase::ControlsFor(float) const { return {}; }

std::string PuzzleBase::Describe() const {
  return std::string(TypeName().empty() ? "PuzzleBase" : TypeName()) + " on '" + gameObject().name + "'";
}

// --- start -------------------------------------------------------------------------

void PuzzleBase::Start() {
  // Trigger events can come before this step. OnTriggerEnter tests the flag and leaves a pending
  // walk-in instead of entering a puzzle whose buttons are not wired yet.
  _started = true;
  interactableCollider = GetComponent<BoxCollider>();
  if (!interactableCollider) LogWarning(Describe(), ": no BoxCollider on its object for interactableCollider; it cannot be walked into");

  if (Button* exit = exitButton.Get()) {
    // Hidden until OnPuzzleClicked shows it, as it is of use only inside the puzzle.
    exit->gameObject().SetActive(false);
    exit->SetInteractable(true);
  } else {
    LogWarning(Describe(), ": exitButton is not set; the puzzle has no exit control");
  }

  if (Canvas* canvas = myCanvas.Get()) {
    Camera* camera = ThePuzzleCamera();
    canvas->eventCamera = camera ? &camera->gameObject() : nullptr;
    if (!camera) LogWarning(Describe(), ": no puzzle camera for myCanvas' event camera; its controls take no hits");
  } else {
    LogWarning(Describe(), ": myCanvas is not set; its controls take no hits");
  }

  // The flash is moved in front of its siblings when it plays, so it must not catch presses meant
  // for what lies under it.
  if (UIImage* flash = completionEffect.Get()) flash->raycastTarget = false;
  if (!displayCollider) LogWarning(Describe(), ": displayCollider is not set; tapping the display does not enter");

  WireHelpDesk();
  WireExitButton();
}

// Finds all parts of the help desk before it wires any of them. isHelpDeskAvailable is set as the
// last step, and showing, hiding and turning the desk all test it, so a desk with a missing part
// is left alone. A puzzle with neither object set simply has no desk and gives no warning. Meant
// to run once, since a second run would add the listeners again.
void PuzzleBase::WireHelpDesk() {
  GameObject* desk = helpDeskGO.Get();
  GameObject* buttonObject = helpButtonGO.Get();
  if (!desk && !buttonObject) return;
  if (!desk || !buttonObject) {
    LogWarning(Describe(), ": ", desk ? "helpButtonGO" : "helpDeskGO", " is not set; the puzzle has no help desk");
    return;
  }
  Transform* pivot = desk->transform().GetChild(0);
  MeshColorLerp* effect = desk->GetComponent<MeshColorLerp>();
  Button* button = buttonObject->transform().GetComponentInChildren<Button>(true);
  if (!pivot || !effect || !button) {
    LogWarning(Describe(), ": helpDeskGO '", desk->name, "' ",
               !pivot ? "has no child to turn" : !effect ? "has no MeshColorLerp" : "",
               pivot && effect ? "is set but helpButtonGO has no Button" : "", "; the puzzle has no help desk");
    return;
  }
  helpDeskPivot = &pivot->gameObject();
  helpDeskEffect = effect;
  // The listeners hold a Ref and resolve it on each event, so one that outlives the puzzle does
  // nothing.
  const Ref<PuzzleBase> self = this;
  button->onClick.AddListener([self] {
    if (PuzzleBase* p = self.Get()) p->OnHelpClicked();
  });
  EventTrigger* relay = button->gameObject().GetComponent<EventTrigger>();
  if (!relay) {
    LogWarning(Describe(), ": the help button '", button->gameObject().name,
               "' carries no EventTrigger for its press feedback; one is added");
    relay = &button->gameObject().AddComponent<EventTrigger>();
  }
  relay->AddListener(PointerEventKind::Down, [self](const PointerEventData& e) {
    if (PuzzleBase* p = self.Get()) p->OnHelpDownEvent(e);
  });
  auto up = [self](const PointerEventData& e) {
    if (PuzzleBase* p = self.Get()) p->OnHelpUpExit(e);
  };
  relay->AddListener(PointerEventKind::Up, up);
  // Exit shares the handler with Up, so the colour also goes back when the finger slides off the
  // button without lifting there.
  relay->AddListener(PointerEventKind::Exit, up);
  buttonObject->SetActive(false);
  isHelpDeskAvailable = true;
}

// Wires the exit button together with the parts that show its press: the pivot that turns and, on
// the pivot's parent, the colour effect. The effect may be missing, as the press handlers test for
// it. Like the help desk, this must be wired only once.
void PuzzleBase::WireExitButton() {
  GameObject* display = puzzleDisplay.Get();
  Transform* pivot = display ? display->transform().Find(EXIT_PIVOT_PATH) : nullptr;
  if (!pivot) {
    if (!display) LogWarning(Describe(), ": puzzleDisplay is not set; no exit pivot");
    return;
  }
  exitPivot = &pivot->gameObject();
  Transform* pivotParent = pivot->parent();
  exitEffect = pivotParent ? pivotParent->gameObject().GetComponent<MeshColorLerp>() : nullptr;
  if (!exitEffect) LogWarning(Describe(), ": the exit pivot's parent has no MeshColorLerp; the exit press shows no feedback");
  Button* exit = exitButton.Get();
  if (!exit) return;
  const Ref<PuzzleBase> self = this;
  exit->onClick.AddListener([self] {
    if (PuzzleBase* p = self.Get()) p->OnExitClicked();
  });
  EventTrigger& relay = exit->gameObject().AddComponent<EventTrigger>();
  relay.AddListener(PointerEventKind::Down, [self](const PointerEventData& e) {
    if (PuzzleBase* p = self.Get()) p->OnExitDownEvent(e);
  });
  auto up = [self](const PointerEventData& e) {
    if (PuzzleBase* p = self.Get()) p->OnExitUpExit(e);
  };
  relay.AddListener(PointerEventKind::Up, up);
  relay.AddListener(PointerEventKind::Exit, up);
}

// --- frame tick ------------------------------------------------------------------------

void PuzzleBase::Update() {
  RunPendingWalkIn();
  TapToEnter();
  EasePivots();
}

void PuzzleBase::TapToEnter() {
  // The player must stand in the trigger volume. A solved puzzle is not entered by tapping;
  // WalkInAllowed decides on its own for walking in.
  if (!isInteractable || isActive || isPanning || isCompleted) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  for (const Touch& touch : Input::touches()) {
    // Only the start of a touch counts, so a finger held or dragged onto the display does not
    // enter the puzzle.
    if (touch.phase != TouchPhase::Began) continue;
    if (TouchEntersDisplay(*camera, touch)) {
      OnPuzzleClicked();
      return;
    }
  }
}

bool PuzzleBase::TouchEntersDisplay(const Camera& camera, const Touch& touch) const {
  BoxCollider* display = displayCollider.Get();
  if (!display || TouchOnInterface(touch)) return false;
  std::optional<RaycastHit> hit = TouchRays::FirstHit(camera, touch);
  // The display must be the first thing the ray meets; an object in front of it takes the tap
  // away.
  return hit && hit->collider == display;
}

// Each frame covers a fixed share of the angle still to go, so a pivot slows down as it arrives.
// With a share of 0.25 and a target of 80, an angle of 0 goes to 20 and then to 35. Other methods
// only set the target angles.
void PuzzleBase::EasePivots() {
  if (isHelpDeskAvailable) {
    _currentHelpAngle = Lerp(_currentHelpAngle, _targetAngle, PIVOT_EASING);
    if (GameObject* pivot = helpDeskPivot.Get())
      pivot->transform().SetLocalRotation(Quaternion::Euler(0, 0, _currentHelpAngle));
  }
  if (GameObject* pivot = exitPivot.Get()) {
    _currentExitAngle = Lerp(_currentExitAngle, _targetExitAngle, PIVOT_EASING);
    pivot->transform().SetLocalRotation(Quaternion::Euler(0, 0, _currentExitAngle));
  }
}

// --- trigger volume ----------------------------------------------------------------------

bool PuzzleBase::PuzzleCameraHoldsView() {
  Camera* camera = ThePuzzleCamera();
  // IE_PanCamera enables this camera at the start of a pan and disables it when a pan out has
  // ended, so an enabled camera means that a puzzle, this one or another, has the view.
  return camera && camera->enabled();
}

void PuzzleBase::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG) || !WalkInAllowed()) return;
  // Set even when entering has to wait, because RunPendingWalkIn and TapToEnter test it later.
  isInteractable = true;
  if (!_started || PuzzleCameraHoldsView()) {
    _pendingWalkIn = true;
    return;
  }
  OnPuzzleClicked();
}

void PuzzleBase::OnTriggerExit(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG)) return;
  isInteractable = false;
}

void PuzzleBase::RunPendingWalkIn() {
  if (!_pendingWalkIn || PuzzleCameraHoldsView()) return;
  // Cleared before the test, so a pending walk-in is used up whether or not it leads into the
  // puzzle. A player who has left the volume in the meantime has isInteractable false and is not
  // pulled in.
  _pendingWalkIn = false;
  if (isInteractable && WalkInAllowed()) OnPuzzleClicked();
}

void PuzzleBase::SetColliderState(bool enabledState) {
  if (BoxCollider* volume = interactableCollider.Get())
    volume->SetEnabled(enabledState);
  else if (BoxCollider* own = GetComponent<BoxCollider>())
    own->SetEnabled(enabledState);  // before the start step has set the field
}

// --- enter / leave -------------------------------------------------------------------------

bool PuzzleBase::CanTakeView(const char* operation) const {
  // Names the first part that is missing, in this order; null means that all are there. The later
  // use of GameGUI::Instance() without a test rests on this.
  const char* missing = !ThePuzzleCamera() ? "puzzle camera (PuzzleManager.puzzleCamera)"
                        : !ThePlayerCamera() ? "player camera (PlayerController)"
                        : !GameGUI::Instance() ? "GameGUI"
                                               : nullptr;
  if (missing) {
    LogWarning(Describe(), ": ", operation, " refused: the loaded scenes have no ", missing);
    return false;
  }
  if (GameGUI::Instance()->cameraMoves().blocked()) {
    LogInfo(Describe(), ": ", operation, " ignored on the way back to the menu");
    return false;
  }
  return true;
}

void PuzzleBase::SetButtonShown(const Ref<Button>& button, bool shown) {
  if (Button* b = button.Get()) b->gameObject().SetActive(shown);
}

void PuzzleBase::OnPuzzleClicked() {
  if (!isInteractable || isPanning || isActive) return;
  if (!_started) {
    LogInfo(Describe(), ": entering before its start step is ignored");
    return;
  }
  // The tests all come before the first change, so a refused entry leaves sound, buttons and
  // solving state untouched.
  if (!CanTakeView("entering")) return;
  _targetExitAngle = SHOWN_ANGLE;
  AudioGame::PlayClip(&AudioGame::puzzleEnter);
  SetButtonShown(interactButton, false);
  SetButtonShown(exitButton, true);
  // A solved puzzle entered again must be leavable: its completion made the button unpressable.
  if (Button* exit = exitButton.Get()) exit->SetInteractable(true);
  SetSolving(true);
  // A new number on each entry makes help results from earlier visits recognisable as stale.
  ++_visit;
  if (OnPuzzleClickedCallback) OnPuzzleClickedCallback();
  _panSequence = StartSequence(IE_PanCamera(true));
  AdsController* ads = AdsController::Instance();
  GameSettings* settings = GameSettings::Instance();
  // The desk is offered only when an ad is ready and there has been a mistake or the ads counter
  // index is above 0. With both at 0 the player enters without it.
  if (ads && settings && ads->IsRewardedAdsReady(false) &&
      (settings->MistakeCounter() > 0 || settings->saveData.currentAdsCounterIndex > 0))
    ShowHelpDesk();
}

void PuzzleBase::OnExitClicked() {
  // During the pan in isActive is still false, and during the pan out isPanning is true, so a
  // second press on the exit does nothing.
  if (!isActive || isPanning || !isAbleToExit) return;
  AudioGame::PlayClip(&AudioGame::puzzleExit);
  SetSolving(false);
  SetButtonShown(interactButton, true);
  SetButtonShown(exitButton, false);
  // Counted on leaving as well, so a help result that arrives between this exit and the next entry
  // is already stale.
  ++_visit;
  // Marks leaving an unsolved puzzle; a solved one is left without this callback.
  if (!isCompleted && OnExitClickedCallback) OnExitClickedCallback();
  if (isPanEnabled)
    _panSequence = StartSequence(IE_PanCamera(false));
  else
    isActive = false;
  _targetExitAngle = REST_ANGLE;
  HideHelpDesk(false);
}

// Glides the puzzle camera from the player's view to the puzzle, or back. Other code sees the
// progress through isPanning, while isActive changes only at the end of a pan that was not cut
// short by the way to the menu. The player's controls go off at the start of either direction and
// come back when the pan out has ended.
Sequence PuzzleBase::IE_PanCamera(bool panIn) {
  isPanning = true;
  Camera* puzzleCamera = ThePuzzleCamera();
  Camera* playerCamera = ThePlayerCamera();
  if (!puzzleCamera || !playerCamera) {
    LogWarning(Describe(), ": the pan ", panIn ? "in" : "out", " has no ", !puzzleCamera ? "puzzle" : "player",
               " camera; the view stays");
    isPanning = false;
    // With no camera to move there is nothing to wait for: leaving ends here, while an entry never
    // makes the puzzle active.
    if (!panIn) isActive = false;
    co_return;
  }
  PuzzleManager* manager = PuzzleManager::Instance();
  DepthOfField* dof = manager ? manager->puzzleCameraDoF.Get() : nullptr;
  GameObject* target = cameraTarget.Get();
  if (!target) LogWarning(Describe(), ": cameraTarget is not set; the pan keeps the player's view");
  CameraPose start, end;
  if (panIn) {
    start = PoseOf(*playerCamera);
    // Without a target both ends are the player's view. The camera then stands still, but the pan
    // still runs and activates the puzzle.
    end = target ? ViewPose(puzzleCamera->aspect()) : start;
    if (dof) {
      dof->SetEnabled(true);
      // The blur starts from nothing and grows with the glide, so switching it on is not visible.
      dof->aperture = 0.0f;
    }
    // Placed on the player's view before the camera is enabled below, so the change of cameras
    // shows no jump.
    SetPose(*puzzleCamera, start);
  } else {
    start = target ? ViewPose(puzzleCamera->aspect()) : PoseOf(*puzzleCamera);
    end = PoseOf(*playerCamera);
  }
  puzzleCamera->SetEnabled(true);
  SetControls(false);

  // The sequence is suspended over many frames in which these objects may go away, so it holds
  // Refs and resolves them again after each wait.
  const Ref<Camera> camera = puzzleCamera;
  const Ref<DepthOfField> blur = dof;
  const Ref<GameGUI> gui = GameGUI::Instance();
  // On the way to the menu the view is not handed back over it.
  auto goingOn = [gui] {
    GameGUI* g = gui.Get();
    return g && !g->cameraMoves().blocked();
  };
  CameraGlide glide;
  glide.duration = PAN_SECONDS;
  if (GameGUI* g = gui.Get()) glide.curve = g->lerpCurve;
  glide.gentle = GameSettings::ReduceMotion();
  glide.clampBeforeCurve = true;
  glide.onStep = [blur, panIn](float t) {
    if (DepthOfField* d = blur.Get()) d->aperture = panIn ? Lerp(0.0f, PAN_APERTURE, t) : Lerp(PAN_APERTURE, 0.0f, t);
  };
  glide.proceed = goingOn;
  co_await IE_GlideCamera(camera, start, end, std::move(glide));
  if (goingOn()) co_await EndOfFrame{};  // the pan ends at the end of the frame after its last step
  // On the way to the menu only isPanning is cleared: cameras, controls and isActive stay as they
  // are and no pan callback runs.
  if (!goingOn()) {
    isPanning = false;
    co_return;
  }
  isPanning = false;
  if (panIn) {
    // Set before the callback, so that a listener already finds the puzzle active.
    isActive = true;
    if (OnCameraPanIn) OnCameraPanIn();
    co_return;
  }
  // The view and the controls go back to the player first and the callback comes last, so a
  // listener finds the world in its normal state.
  if (DepthOfField* d = blur.Get()) d->SetEnabled(false);
  if (Camera* c = camera.Get()) c->SetEnabled(false);
  SetControls(true);
  if (Button* interact = interactButton.Get()) interact->SetInteractable(true);
  isActive = false;
  if (OnCameraPanOut) OnCameraPanOut();
}

// --- help desk --------------------------------------------------------------------------------

void PuzzleBase::ShowHelpDesk() {
  if (!isHelpDeskAvailable || isShowingHelpDesk) return;
  if (GameObject* desk = helpDeskGO.Get()) desk->SetActive(true);
  if (GameObject* button = helpButtonGO.Get()) button->SetActive(true);
  isShowingHelpDesk = true;
  _targetAngle = SHOWN_ANGLE;
}

// With `instant` the desk vanishes at once. Otherwise it stays on, so that EasePivots can be seen
// turning it back to its rest angle. The button is switched off in both cases, as it must not take
// presses on a desk that is going away.
void PuzzleBase::HideHelpDesk(bool instant) {
  if (!isHelpDeskAvailable) return;
  isShowingHelpDesk = false;
  if (instant)
    if (GameObject* desk = helpDeskGO.Get()) desk->SetActive(false);
  if (GameObject* button = helpButtonGO.Get()) button->SetActive(false);
  _targetAngle = REST_ANGLE;
}

void PuzzleBase::OnHelpClicked() {
  if (isCompleted) return;
  if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
  AdsController* ads = AdsController::Instance();
  // Tested again, since the ad that was ready when the desk was shown may be gone by now.
  if (!ads || !ads->IsRewardedAdsReady(false)) return;
  ads->ShowRewardedAd(false, HelpResultHandler());
}

// Makes a callback that passes a result on only if the puzzle still exists, is unsolved and is in
// the same visit. An ad asked for in visit 3 is dropped after leaving (4) and also after entering
// again (5).
std::function<void(bool)> PuzzleBase::HelpResultHandler() {
  const Ref<PuzzleBase> self = this;
  const std::uint64_t visit = _visit;
  return [self, visit](bool success) {
    PuzzleBase* p = self.Get();
    if (!p || p->IsDestroyed()) {
      LogInfo("PuzzleBase: a help result for a puzzle that is gone is dropped");
      return;
    }
    if (p->isCompleted || p->_visit != visit) {
      LogInfo(p->Describe(), ": a help result for a ", p->isCompleted ? "solved" : "left", " puzzle is dropped");
      return;
    }
    p->OnHelpAdShown(success);
  };
}

// The base grants nothing for a help result; a puzzle kind that offers help overrides this.
void PuzzleBase::OnHelpAdShown(bool /*success*/) {}

void PuzzleBase::OnHelpDownEvent(const PointerEventData& /*e*/) {
  if (MeshColorLerp* effect = helpDeskEffect.Get()) effect->LerpColor(true);
}

void PuzzleBase::OnHelpUpExit(const PointerEventData& /*e*/) {
  if (MeshColorLerp* effect = helpDeskEffect.Get()) effect->LerpColor(false);
}

void PuzzleBase::OnExitDownEvent(const PointerEventData& /*e*/) {
  if (MeshColorLerp* effect = exitEffect.Get()) effect->LerpColor(true);
}

void PuzzleBase::OnExitUpExit(const PointerEventData& /*e*/) {
  if (MeshColorLerp* effect = exitEffect.Get()) effect->LerpColor(false);
}

// --- flash ----------------------------------------------------------------------------------------

void PuzzleBase::PlayEffect(bool success) {
  // One flash at a time: a new one replaces the running one (and its mark).
  if (_effectSequence != 0) StopSequence(_effectSequence);
  // A stopped sequence does not reach its own closing lines, so its mark has to be hidden here.
  if (UIImage* mark = _flashMark.Get()) mark->gameObject().SetActive(false);
  _effectSequence = StartSequence(IE_PlayEffect(success));
}

Sequence PuzzleBase::IE_PlayEffect(bool success) {
  UIImage* image = completionEffect.Get();
  if (!image) {
    LogWarning(Describe(), ": completionEffect is not set; no flash");
    // The sound still tells success from failure when there is no image to flash.
    AudioGame::PlayClip(success ? &AudioGame::puzzleCompleteSuccess : &AudioGame::puzzleCompleteBad);
    co_return;
  }
  image->transform().SetAsLastSibling();
  image->SetEnabled(true);
  Functions::SetColorAlpha(*image, 1.0f);
  AudioGame::PlayClip(success ? &AudioGame::puzzleCompleteSuccess : &AudioGame::puzzleCompleteBad);
  image->SetColor(success ? SUCCESS_COLOR : FAILURE_COLOR);
  const Ref<UIImage> flash = image;
  const Ref<UIImage> mark = cues::On() ? ShowFlashMark(*image, success) : nullptr;
  float t = 0.0f;
  // The alpha falls smoothly from 1 towards 0 as t goes from 0 to 1: at 0.25 s it is about 0.84.
  // The loop tests at its end, so at least one frame is shown. Image and mark are looked up again
  // each frame, as either may be gone after the wait.
  do {
    t += Time::deltaTime;
    if (UIImage* i = flash.Get()) Functions::SetColorAlpha(*i, SmoothStep(1.0f, 0.0f, t));
    if (UIImage* m = mark.Get(); m && t >= cues::MARK_SECONDS) m->gameObject().SetActive(false);
    co_await NextFrame{};
  } while (t < FLASH_SECONDS);
  if (UIImage* i = flash.Get()) i->SetEnabled(false);
  if (UIImage* m = mark.Get()) m->gameObject().SetActive(false);
}

// Shows the success or failure mark over the flash. The mark is made at the first flash and reused
// by later ones. Returns null when the flash has no parent to hold it, and the caller then plays
// the flash without a mark.
UIImage* PuzzleBase::ShowFlashMark(UIImage& flash, bool success) {
  auto* flashRT = dynamic_cast<RectTransform*>(&flash.transform());
  auto* parent = flashRT ? dynamic_cast<RectTransform*>(flashRT->parent()) : nullptr;
  if (!parent) return nullptr;
  UIImage* mark = _flashMark.Get();
  if (!mark) {
    const Vector2 size = flashRT->size();
    // Half the shorter side keeps the mark square and within the flash: 400 x 300 gives 150.
    const float side = 0.5f * std::min(size.x, size.y);
    mark = cues::MakeImage(*parent, cues::MARK_NAME, cues::MarkSprite(success), {side, side});
    auto& rt = dynamic_cast<RectTransform&>(mark->transform());
    rt.SetAnchorMin(flashRT->anchorMin());
    rt.SetAnchorMax(flashRT->anchorMax());
    const Vector2 pivot = flashRT->pivot();
    // The shift leads from the flash's pivot to its centre: a pivot x of 0 on a flash 400 wide
    // adds 200, a centred pivot adds nothing.
    rt.SetAnchoredPosition(flashRT->anchoredPosition() + Vector2{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
    rt.SetLocalPosition({rt.localPosition().x, rt.localPosition().y, flash.transform().localPosition().z});
    _flashMark = mark;
  }
  // A reused mark may still carry the sprite of the other outcome.
  mark->SetSprite(cues::MarkSprite(success));
  mark->gameObject().SetActive(true);
  // The flash was itself moved to the end just before, so the mark has to follow it there to be
  // drawn on top.
  mark->transform().SetAsLastSibling();
  return mark;
}

// --- completion contract ------------------------------------------------------------------------------

bool PuzzleBase::StartCompletion(Sequence completion, const char* reason) {
  // isCompleted alone also covers a puzzle restored as solved, for which no completion ever
  // started.
  if (isCompleted || _completionStarted) {
    LogInfo(Describe(), ": ", reason, " on a solved puzzle is ignored");
    return false;
  }
  // Both flags are set before the sequence starts, so a second call is refused even if it comes
  // while the first completion is still playing.
  _completionStarted = true;
  isCompleted = true;
  // The player cannot leave while the completion plays; OnPuzzleClicked makes the button pressable
  // again on the next entry.
  if (Button* exit = exitButton.Get()) exit->SetInteractable(false);
  SetSolving(false);
  StartSequence(std::move(completion));
  return true;
}

void PuzzleBase::InvokeAfterCompletion() {
  if (_afterCompletionInvoked) {
    LogInfo(Describe(), ": afterCompletionAction already ran; a second run is ignored");
    return;
  }
  // Set before the listeners run, so one that leads back here cannot start the action a second
  // time.
  _afterCompletionInvoked = true;
  afterCompletionAction.Invoke();
}

}  // namespace tv
