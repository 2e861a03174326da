#pragma once
// FirstPersonController: the player's body, walk and look.
//
// Body: an upright capsule (CharacterBody) standing on the object's
// position: its centre is height / 2 above the transform's world position
// (the feet). The body exists while the object is active in the hierarchy,
// whatever the component's enabled flag or the controls state: it is always
// a collider for rays of others and it sets off triggers (its object's tag,
// usually "Player", and layer). Body settings are read when the body is
// created (when the object first becomes active, or is activated again).
//
// Camera: the first Camera on the object or below it (inactive ones too);
// when there is none, Awake creates a child "PlayerCamera" tagged
// "MainCamera" at cameraHeight above the feet.
//
// Every frame, in the Physics phase (PhysicsSystem step 2, before the
// trigger step of the same frame):
//  - a transform moved by someone else since the last step (a checkpoint,
//    a script) warps the body there: velocity zero, no trigger crossed;
//  - with controls on (controlsEnabled and the component enabled): the move
//    input (axes "Horizontal"/"Vertical" — keys and the move joystick —
//    plus SetMoveInput, clamped to length 1; x strafes right, y forward)
//    walks at walkSpeed relative to the body's yaw; the look input (axes
//    "Look X"/"Look Y", plus AddLookInput, plus on desktop the mouse delta
//    x 0.1 x mouseSensitivity while the right button is held or the left button was pressed
//    on empty space, from the frame after the press) turns the look targets: yaw on the body by
//    x * xSensitivity degrees, pitch on the camera by -y * ySensitivity
//    (+y with invertLook),
//    pitch clamped to minimumPitch..maximumPitch (positive looks down);
//    the body's and the camera's local rotations are set to the targets;
//  - with controls off: no input is read (code input is dropped), no
//    rotation is written, and the body still falls with gravity.
// The look targets are kept between frames, so rotating the body or the
// camera from code is undone at the next controlled frame unless
// ReInitMouseLook() takes the current rotations as the new targets.
//
// Units: metres, seconds, degrees. Main thread only.
#include "platform/engine/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

class Camera;
class CharacterBody;
class PhysicsSystem;

class FirstPersonController : public Component {
  TV_COMPONENT(FirstPersonController)
 public:
  // Scale of mouse deltas (pixels) to look-axis units, as Input's "Mouse X".
  static constexpr float MOUSE_LOOK_PER_PIXEL = 0.1f;
  static constexpr float REINIT_SENSITIVITY = 0.5f;

  float radius = 0.35f;
  float height = 1.8f;
  float stepHeight = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  float gravity = 9.81f;     // m/s^2
  float walkSpeed = 3.0f;    // m/s at full deflection
  float xSensitivity = 2.0f;  // degrees of yaw per look-axis unit
  float ySensitivity = 2.0f;  // degrees of pitch per look-axis unit
  float minimumPitch = -85.0f;
  float maximumPitch = 85.0f;
  float cameraHeight = 1.6f;  // above the feet, for a camera created by Awake
  bool controlsEnabled = true;
  bool mouseLook = true;
  bool invertLook = false;  // a player's option: up on the pad or mouse looks down
  // The player's look sensitivity for the mouse (the touch look pad has its own).
  float mouseSensitivity = 1.0f;

  static void Reflect(Reflector<FirstPersonController>& r);

  // The player camera (the view); nullptr only before Awake.
  Camera* playerCamera() const;

  void SetControlsEnabled(bool enabled) { controlsEnabled = enabled; }
  // Controls on: controlsEnabled and the component enabled.
  bool ControlsActive() const;

  // The body's and the camera's current local rotations become the look
  // targets (so the view does not swing back after someone else turned
  // them), and both sensitivities become REINIT_SENSITIVITY.
  void ReInitMouseLook();

  // Puts the feet at `position` at once (world space), velocity zero, no
  // trigger crossed on the way; with a yaw (degrees) the body faces it and
  // the look target follows.
  void Warp(Vector3 position);
  void Warp(Vector3 position, float yawDegrees);

  // Move input from code (-1..1 per axis), added to the axes until changed.
  void SetMoveInput(Vector2 input) { _codeMove = input; }
  // Look input from code in look-axis units, used by the next step only.
  void AddLookInput(Vector2 axisUnits) { _pendingLook = _pendingLook + axisUnits; }

  // The body while it exists (NO_BODY otherwise).
  BodyId bodyId() const;
  bool isGrounded() const;
  Vector3 velocity() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  // Creates or drops the body to match the object's active state.
  void RefreshBody(PhysicsSystem& system);
  void PhysicsStep(PhysicsSystem& system, float dt);
  CharacterBody* Body() const;
  void InitLookTargets();
  Vector2 ReadLookInput();

  Ref<Camera> _camera;
  BodyId _body = NO_BODY;
  uint64_t _systemSerial = 0;
  uint64_t _poseVersion = 0;
  std::string _tag;
  int _layer = 0;
  Quaternion _bodyTarget = Quaternion::Identity();
  Quaternion _cameraTarget = Quaternion::Identity();
  Vector2 _codeMove;
  Vector2 _pendingLook;
  bool _leftButtonLook = false;
};

}  // namespace tv
