#pragma once
// PlayerController: the one game-side handle on the player. The body, walk,
// look and player camera are the platform's FirstPersonController; this
// component binds to the loaded level's controller, puts the player at
// checkpoints and switches the controls (and the player camera) on and off
// whenever a camera move or a puzzle takes over the view. Reached through
// Singleton; it usually lives in the menu scene beside the GUI.
//
// Binding: Init() looks up the FirstPersonController of the loaded scenes
// (at most one is expected; the first active one is taken) and binds to it;
// with none, `controller` becomes empty and `_playerTransform` is kept.
// GameSettings calls Init at the end of every level load. Binding a controller
// that was not bound before
//  - remembers its pose as the level's start position (for checkpoint
//    indexes that name no checkpoint),
//  - takes its current rotations as the look targets (ReInitMouseLook), so
//    the look runs at the same sensitivity whether or not the level was
//    restored at a checkpoint,
//  - and applies the last controls state asked for: the GUI hands the
//    controls over while the new scene activates, before the body is bound.
//
// Controls: SetControlsState(state, setCamera) shows or hides the objects of
// GameGUI's move joystick and look pad, enables or disables the
// controller, plays the controls fade forward after 0.3 s when switching on
// past level 0, lets go of the move joystick when switching off in a loaded
// level, and with setCamera enables or disables the player camera. A block
// (SetBlockStateTrigger(true)) swallows the next request to switch on,
// once, and clears itself; requests to switch off are never blocked. A block
// set while a level scene is the active scene is also cleared when that
// scene unloads, so it never carries over into the next level.
//
// Look sensitivity: ReInitMouseLook sets the controller's own sensitivities
// to 0.5 horizontally and vertically. The option's sensitivity belongs to the
// look pad's multiplier (set by the GUI) and is never applied here.
//
// Checkpoints: SetPlayerPosition(checkpoint) puts the body at the
// checkpoint's world position and rotation, the player camera straight
// ahead, and re-initialises the look. SetPlayerAtCheckpoint(list, index)
// serves the level scripts' checkpoint lists: a negative index, an index past
// the list (logged) or a list with missing entries (logged, the list is not
// used) all put the player at the level's start position.
//
// `_playerTransform` and `_controlsFade` keep their scene-data names and are
// public so code and tests can wire them as scene data does.
//
// Main thread only. References are safe handles: a level unload leaves
// them null, and Init (or SetPlayerPosition, which binds first) finds the
// next level's controller.
#include <optional>
#include <vector>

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

  void Init();
  void SetPlayerPosition(GameObject* checkpoint);
  void SetPlayerAtCheckpoint(const std::vector<Ref<GameObject>>& checkpoints, int index);
  void SetControlsState(bool state, bool setCamera);
  void SetBlockStateTrigger(bool state);
  bool blockStateTrigger() const { return _blockSetStateTrigger; }
  // The bound controller's look re-initialisation (sensitivities 0.5 / 0.5).
  void ReInitMouseLook();

  // The player's body (null before a level is bound).
  Transform* PlayerTransform() const;
  // The player camera of the bound controller, or null.
  Camera* M_Camera() const;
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

  Ref<GameObject> _playerTransform;
  Ref<UIAlpha> _controlsFade;

 protected:
  void Awake() override;

 private:
  void PlaceAt(Vector3 position, Quaternion rotation);
  void ApplyToController(FirstPersonController& fpc);
  void OnSceneUnloaded(SceneHandle scene);

  bool _blockSetStateTrigger = false;
  SceneHandle _blockScene;
  Ref<FirstPersonController> _boundController;
  Vector3 _startPosition{};
  Quaternion _startRotation = Quaternion::Identity();
  std::optional<bool> _requestedControls;
  std::optional<bool> _requestedCamera;
};

}  // namespace tv
