/*
 * Keeps the player's wanted state (sensitivity, controls, camera) apart from the level's
 * controller, which comes and goes with its scene. Setters store the request and pass it to
 * whatever controller is bound; Init binds a new one, records its start pose and field of view,
 * and replays the stored requests. Placement goes through PlaceAt, which binds first if no body is
 * known. A one-shot block can swallow the next switch-on and is dropped when its scene unloads.
 */
#include "world/PlayerController.h"

#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv {

void PlayerController::Awake() {
  World::Current().sceneManager().AddSceneUnloaded(this, "PlayerController.OnSceneUnloaded",
                                                   [this](SceneHandle scene) { OnSceneUnloaded(scene); });
  if (GameSettings* settings = GameSettings::Instance())
    settings->OnComfortChanged.Subscribe(this, [this](const ComfortOptions& options) { ApplyComfort(options); });
}

void PlayerController::Init() {
  FirstPersonController* found = World::Current().FindFirst<FirstPersonController>(false);
  controller = found;
  if (!found) return;
  _playerTransform = &found->gameObject();
  // Binding the same controller again must stop here: the player may have walked since, and the
  // camera may already carry the option's field of view, so neither may be recorded as the level's
  // own.
  if (_boundController.Get() == found) return;
  // Set before ApplyToController, which applies the comfort options only to the bound controller.
  _boundController = found;
  _startPosition = found->transform().position();
  _startRotation = found->transform().rotation();
  found->ReInitMouseLook();
  // Read before ApplyToController overwrites it. If the scene has 60 and the option says 90,
  // clearing the option later must bring back 60.
  if (Camera* camera = found->playerCamera()) _sceneFieldOfView = camera->fieldOfView;
  ApplyToController(*found);
}

void PlayerController::ApplyComfort(const ComfortOptions& options) {
  FirstPersonController* fpc = _boundController.Get();
  if (!fpc) return;
  fpc->invertLook = options.invertLook;
  if (Camera* camera = fpc->playerCamera()) camera->fieldOfView = options.fieldOfView.value_or(_sceneFieldOfView);
}

void PlayerController::SetMouseSensitivity(float sensitivity) {
  _mouseSensitivity = sensitivity;
  if (FirstPersonController* fpc = _boundController.Get()) fpc->mouseSensitivity = sensitivity;
}

void PlayerController::ApplyToController(FirstPersonController& fpc) {
  fpc.mouseSensitivity = _mouseSensitivity;
  if (GameSettings* settings = GameSettings::Instance()) {
    if (_boundController.Get() == &fpc) ApplyComfort(settings->comfort);
  }
  // Both requests are empty until SetControlsState has run; until then the controller and camera
  // keep the state the scene gave them.
  if (_requestedControls) fpc.SetEnabled(*_requestedControls);
  if (_requestedCamera)
    if (Camera* camera = fpc.playerCamera()) camera->SetEnabled(*_requestedCamera);
}

void PlayerController::SetPlayerPosition(GameObject* checkpoint) {
  if (!checkpoint) {
    LogWarning("PlayerController: SetPlayerPosition without a checkpoint; the player stays where it is");
    return;
  }
  PlaceAt(checkpoint->transform().position(), checkpoint->transform().rotation());
}

void PlayerController::SetPlayerAtCheckpoint(const std::vector<Ref<GameObject>>& checkpoints, int index) {
  // Binds now rather than leaving it to PlaceAt, because the start pose passed below is read
  // before PlaceAt runs.
  if (!_playerTransform.Get()) Init();
  GameObject* target = nullptr;
  // The size is cast to int so that a negative index stays negative in the comparison; it then
  // falls through to the start position without a warning.
  if (index >= static_cast<int>(checkpoints.size())) {
    LogWarning("PlayerController: checkpoint ", index, " is past the level's ", checkpoints.size(),
               " checkpoints; the player starts at the start position");
  } else if (index >= 0) {
    // The whole list is checked, not just the wanted entry: with three checkpoints and a hole at
    // 2, index 0 is refused too.
    for (size_t i = 0; i < checkpoints.size(); ++i)
      if (!checkpoints[i].Get()) {
        LogWarning("PlayerController: the level's checkpoint list has no object at ", i,
                   "; the list is not used and the player starts at the start position");
        index = -1;
        break;
      }
    if (index >= 0) target = checkpoints[static_cast<size_t>(index)].Get();
  }
  if (target)
    PlaceAt(target->transform().position(), target->transform().rotation());
  else
    PlaceAt(_startPosition, _startRotation);
}

void PlayerController::PlaceAt(Vector3 position, Quaternion rotation) {
  if (!_playerTransform.Get()) Init();
  GameObject* body = _playerTransform.Get();
  if (!body) {
    LogWarning("PlayerController: no player body in the loaded scenes; nothing to place");
    return;
  }
  body->transform().SetRotation(rotation);
  FirstPersonController* fpc = controller.Get();
  // Warp moves the controller's own object, so it is used only when that object is the body; a
  // body kept from scene data without its controller is moved through its transform.
  if (fpc && &fpc->gameObject() == body)
    fpc->Warp(position);
  else
    body->transform().SetPosition(position);
  if (Camera* camera = M_Camera()) camera->transform().SetLocalRotation(Quaternion::Identity());
  if (fpc) fpc->ReInitMouseLook();
}

void PlayerController::SetControlsState(bool state, bool setCamera) {
  // Returns before the requests are recorded, so a swallowed switch-on leaves no trace in them. A
  // switch-off passes and keeps the block armed: after block, off, on, on, only the last call
  // enables the controls.
  if (_blockSetStateTrigger && state) {
    _blockSetStateTrigger = false;
    _blockScene = SceneHandle();
    return;
  }
  // Recorded before the controller is looked up, so a request made with no level loaded is applied
  // at the next bind.
  _requestedControls = state;
  if (setCamera) _requestedCamera = state;
  GameGUI* gui = GameGUI::Instance();
  MoveJoystick* moveJoy = gui ? gui->moveJoy.Get() : nullptr;
  if (moveJoy) moveJoy->gameObject().SetActive(state);
  if (LookPad* lookPad = gui ? gui->lookPad.Get() : nullptr) lookPad->gameObject().SetActive(state);
  FirstPersonController* fpc = controller.Get();
  if (fpc) fpc->SetEnabled(state);
  if (state) {
    GameSettings* settings = GameSettings::Instance();
    if (settings && settings->saveData.currentLevel > 0)
      if (UIAlpha* fade = _controlsFade.Get()) fade->Play(CONTROLS_FADE_DELAY, true, nullptr, nullptr, false);
  } else if (moveJoy && gui->IsLevelLoaded()) {
    // A non-null moveJoy implies a non-null gui, so gui needs no check of its own in this branch.
    moveJoy->Release();
  }
  if (setCamera && fpc)
    if (Camera* camera = fpc->playerCamera()) camera->SetEnabled(state);
}

void PlayerController::SetBlockStateTrigger(bool state) {
  _blockSetStateTrigger = state;
  _blockScene = state ? World::Current().activeScene() : SceneHandle();
}

void PlayerController::OnSceneUnloaded(SceneHandle scene) {
  // Other scenes may unload while the block is armed; only the one active when it was set clears
  // it.
  if (!_blockSetStateTrigger || scene != _blockScene) return;
  _blockSetStateTrigger = false;
  _blockScene = SceneHandle();
}

void PlayerController::ReInitMouseLook() {
  if (FirstPersonController* fpc = controller.Get()) fpc->ReInitMouseLook();
}

Transform* PlayerController::PlayerTransform() const {
  GameObject* body = _playerTransform.Get();
  return body ? &body->transform() : nullptr;
}

Camera* PlayerController::M_Camera() const {
  FirstPersonController* fpc = controller.Get();
  return fpc ? fpc->playerCamera() : nullptr;
}

}  // namespace tv
