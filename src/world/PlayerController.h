#pragma once
// PlayerController: the game's one handle on the player (Singleton; it lives
// in the menu scene beside the GUI). The body, walk, look and player camera
// are the level's FirstPersonController: this binds to it (Init, called by
// GameSettings after every level load), puts the player at checkpoints and
// switches the controls and the player camera on and off whenever a camera
// move or a puzzle takes the view. The on-screen controls are GameGUI's.
// Main thread only. References are handles: a level unload leaves them null
// and the next Init finds the new level's controller.
#include <optional>
#include <vector>

#include "core/ComfortOptions.h"
#include "core/Singleton.h"
#include "gui/UIAlpha.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"

namespace tv {

class PlayerController : public Singleton<PlayerController> {
  TV_COMPONENT(PlayerController)
 public:
  static constexpr float CONTROLS_FADE_DELAY = 0.3f;

  // May be preset in scene data; Init replaces it with the one it finds.
  Ref<FirstPersonController> controller;

  // Binds the first active FirstPersonController (none: `controller` empty, the
  // body kept). A newly bound one gives the start pose, gets its look re-initialised
  // and the last controls state asked for (the GUI asks before the body exists).
  void Init();
  // Body at the checkpoint's pose, camera straight ahead, look re-initialised.
  void SetPlayerPosition(GameObject* checkpoint);
  // Negative index, index past the list or a missing entry (both logged): the start position.
  void SetPlayerAtCheckpoint(const std::vector<Ref<GameObject>>& checkpoints, int index);
  // GameGUI's joystick and look pad shown or hidden, the controller on or off,
  // the controls fade after 0.3 s when switching on past level 0, the joystick
  // let go when switching off in a level; with setCamera the player camera too.
  void SetControlsState(bool state, bool setCamera);
  // Swallows the next switch-on, once (never a switch-off); also cleared when
  // the level scene active at the time unloads.
  void SetBlockStateTrigger(bool state);
  bool blockStateTrigger() const { return _blockSetStateTrigger; }
  // The bound controller's look re-initialisation (sensitivities 0.5 / 0.5;
  // the option's sensitivity is the look pad's and the mouse look's, set by the GUI).
  void ReInitMouseLook();
  // The settings' look sensitivity for the mouse look: kept, and given to the
  // bound controller now and to every controller bound later.
  void SetMouseSensitivity(float sensitivity);

  // The comfort options that reach the player: invert look on the bound
  // controller; the player camera's field of view (the option's, else the one
  // the level scene gave it). Runs at every bind and when the options change.
  void ApplyComfort(const ComfortOptions& options);

  // The player's body (null before a level is bound).
  Transform* PlayerTransform() const;
  // The player camera of the bound controller, or null.
  Camera* M_Camera() const;
  // The bound level's player camera field of view as loaded (60 before a bind).
  float sceneFieldOfView() const { return _sceneFieldOfView; }
  // Where the bound level put the player before any checkpoint.
  Vector3 startPosition() const { return _startPosition; }

  // The last state SetControlsState applied (not a swallowed one), and the
  // last camera state asked for with setCamera.
  std::optional<bool> requestedControls() const { return _requestedControls; }
  std::optional<bool> requestedCamera() const { return _requestedCamera; }

  static void Reflect(Reflector<PlayerController>& r) {
    r.Field("controller", &PlayerController::controller)
        .Field("_playerTransform", &PlayerController::_playerTransform)
        .Field("_controlsFade", &PlayerController::_controlsFade)
        .Field("_blockSetStateTrigger", &PlayerController::_blockSetStateTrigger)
        .Method("Init", &PlayerController::Init)
        .Method("SetPlayerPosition", &PlayerController::SetPlayerPosition)
        .Method("SetBlockStateTrigger", &PlayerController::SetBlockStateTrigger)
        .Method("ReInitMouseLook", &PlayerController::ReInitMouseLook);
  }

 protected:
  void Awake() override;

 private:
  void PlaceAt(Vector3 position, Quaternion rotation);
  void ApplyToController(FirstPersonController& fpc);
  void OnSceneUnloaded(SceneHandle scene);

  // Scene data (names as in the level data).
  Ref<GameObject> _playerTransform;
  Ref<UIAlpha> _controlsFade;
  bool _blockSetStateTrigger = false;
  SceneHandle _blockScene;
  Ref<FirstPersonController> _boundController;
  Vector3 _startPosition{};
  Quaternion _startRotation = Quaternion::Identity();
  std::optional<bool> _requestedControls;
  std::optional<bool> _requestedCamera;
  float _sceneFieldOfView = 60.0f;  // the bound level's player camera, as loaded
  float _mouseSensitivity = 1.0f;
};

}  // namespace tv
