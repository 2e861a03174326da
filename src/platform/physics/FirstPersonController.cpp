/*
 * Drives a capsule in the physics world from player input and copies the result back to the
 * object's transform. Awake finds or creates the camera and registers with the physics system,
 * RefreshBody makes or removes the capsule, and PhysicsStep goes in order: outside moves, look,
 * walk, Move, write back. The transform stands at the feet while the capsule is placed by its
 * centre, so positions are shifted by half the height. _poseVersion remembers the transform
 * version last matched with the capsule, which is how a move by other code is told from the
 * controller's own.
 */
#include "platform/physics/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/math/Scalar.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/EventSystem.h"

namespace tv {
namespace {

// The rotation about the x axis of a look target, degrees in -180..180.
float PitchOf(Quaternion q) {
  q = q.Normalized();
  // Avoids dividing by zero at a half turn, where w is 0.
  if (std::fabs(q.w) < 1e-6f) q.w = 1e-6f;
  // For a pure x rotation, x / w is the tangent of half the angle: at 90 degrees both are 0.7071,
  // atan gives 45 and doubling gives 90.
  return 2.0f * RAD2DEG * std::atan(q.x / q.w);
}

// Turns the camera's look target by `delta` degrees of pitch, the result
// kept within min..max. The step is taken as an angle first, so a large
// input cannot wrap round past the limits.
Quaternion Pitched(Quaternion target, float delta, float minDeg, float maxDeg) {
  float pitch = PitchOf(target);
  // Pitch 80 with delta 200 and limits -85..85 gives wanted = 85, a turn of 5 degrees. min and max
  // also put swapped limits in order.
  float wanted = Clamp(pitch + delta, std::min(minDeg, maxDeg), std::max(minDeg, maxDeg));
  return (target * Quaternion::Euler(wanted - pitch, 0, 0)).Normalized();
}

Vector3 Flat(Vector3 v) {
  v.y = 0;
  // A vector that points almost straight up or down has no usable heading; zero avoids blowing up
  // a tiny remainder.
  return v.SqrMagnitude() > 1e-12f ? v.Normalized() : Vector3::Zero();
}

}  // namespace

void FirstPersonController::Reflect(Reflector<FirstPersonController>& r) {
  r.Field("radius", &FirstPersonController::radius)
      .Field("height", &FirstPersonController::height)
      .Field("stepHeight", &FirstPersonController::stepHeight)
      .Field("slopeLimit", &FirstPersonController::slopeLimit)
      .Field("gravity", &FirstPersonController::gravity)
      .Field("walkSpeed", &FirstPersonController::walkSpeed)
      .Field("xSensitivity", &FirstPersonController::xSensitivity)
      .Field("ySensitivity", &FirstPersonController::ySensitivity)
      .Field("minimumPitch", &FirstPersonController::minimumPitch)
      .Field("maximumPitch", &FirstPersonController::maximumPitch)
      .Field("cameraHeight", &FirstPersonController::cameraHeight)
      .Field("controlsEnabled", &FirstPersonController::controlsEnabled)
      .Field("mouseLook", &FirstPersonController::mouseLook)
      .Field("invertLook", &FirstPersonController::invertLook)
      .Method("ReInitMouseLook", &FirstPersonController::ReInitMouseLook)
      .Method("SetControlsEnabled", &FirstPersonController::SetControlsEnabled);
}

Camera* FirstPersonController::playerCamera() const { return _camera.Get(); }

bool FirstPersonController::ControlsActive() const { return controlsEnabled && isActiveAndEnabled(); }

BodyId FirstPersonController::bodyId() const {
  PhysicsSystem* system = PhysicsSystem::Current();
  return system != nullptr && system->serial() == _systemSerial ? _body : NO_BODY;
}

CharacterBody* FirstPersonController::Body() const {
  PhysicsSystem* system = PhysicsSystem::Current();
  if (system == nullptr || system->serial() != _systemSerial || _body == NO_BODY) return nullptr;
  return system->physicsWorld().FindCharacter(_body);
}

bool FirstPersonController::isGrounded() const {
  CharacterBody* body = Body();
  return body != nullptr && body->IsGrounded();
}

Vector3 FirstPersonController::velocity() const {
  CharacterBody* body = Body();
  return body != nullptr ? body->Velocity() : Vector3::Zero();
}

void FirstPersonController::Awake() {
  _camera = transform().GetComponentInChildren<Camera>(true);
  if (!_camera) {
    GameObject& child = World::Current().CreateObject("PlayerCamera", &transform());
    child.tag = Camera::MAIN_CAMERA_TAG;
    child.transform().SetLocalPosition({0, cameraHeight, 0});
    child.transform().SetLocalRotation(Quaternion::Identity());
    _camera = &child.AddComponent<Camera>();
  }
  InitLookTargets();
  // Registered here as well as in OnEnable, because the body is wanted even while the component is
  // disabled.
  if (PhysicsSystem* system = PhysicsSystem::Current()) system->AddController(*this);
}

void FirstPersonController::OnEnable() {
  if (PhysicsSystem* system = PhysicsSystem::Current()) system->AddController(*this);
}

void FirstPersonController::OnDisable() {
  // Not a plain removal: with just the component disabled the object is still active, and
  // RefreshBody keeps the body.
  if (PhysicsSystem* system = PhysicsSystem::Current()) RefreshBody(*system);
}

void FirstPersonController::OnDestroy() {
  PhysicsSystem* system = PhysicsSystem::Current();
  if (system == nullptr) return;
  if (_body != NO_BODY && _systemSerial == system->serial()) {
    BodyId body = _body;
    _body = NO_BODY;
    system->RemoveBody(body);
  }
  system->RemoveController(*this);
}

void FirstPersonController::InitLookTargets() {
  _bodyTarget = transform().localRotation();
  Camera* camera = _camera.Get();
  _cameraTarget = camera != nullptr ? camera->transform().localRotation() : Quaternion::Identity();
}

void FirstPersonController::ReInitMouseLook() {
  InitLookTargets();
  xSensitivity = REINIT_SENSITIVITY;
  ySensitivity = REINIT_SENSITIVITY;
}

void FirstPersonController::RefreshBody(PhysicsSystem& system) {
  bool want = !IsDestroyed() && gameObject().activeInHierarchy();
  bool have = _body != NO_BODY && _systemSerial == system.serial();
  if (want && !have) {
    CharacterBodyDesc desc;
    desc.radius = radius;
    desc.height = height;
    desc.stepHeight = stepHeight;
    desc.slopeLimitDegrees = slopeLimit;
    desc.gravity = gravity;
    desc.layer = gameObject().layer;
    desc.tag = gameObject().tag;
    desc.userData = Handle();
    // For height 0.6 raised to 1.0, this centre is 0.3 above the feet and the Warp after creation
    // lifts it to 0.5.
    desc.position = transform().position() + Vector3{0, height * 0.5f, 0};
    CharacterBody* body = system.physicsWorld().AddCharacter(desc);
    // The body may have raised the sizes; stand it on the feet it really has.
    body->Warp(transform().position() + Vector3{0, body->Desc().height * 0.5f, 0});
    _body = body->Id();
    _systemSerial = system.serial();
    _poseVersion = transform().Version();
    _tag = desc.tag;
    _layer = desc.layer;
    system.TrackBody(*this, _body, nullptr);
  } else if (!want && have) {
    BodyId body = _body;
    _body = NO_BODY;
    system.RemoveBody(body);
  }
}

Vector2 FirstPersonController::ReadLookInput() {
  Vector2 look{Input::GetAxis("Look X"), Input::GetAxis("Look Y")};
  look = look + _pendingLook;
  if (mouseLook) {
    if (Input::GetMouseButtonDown(1)) {
      EventSystem* events = EventSystem::Current();
      // Decided once at the press, so a drag that began on empty space goes on when the pointer
      // crosses UI.
      _leftButtonLook = events == nullptr || !events->IsPointerOverUI(Input::MOUSE_POINTER_ID);
    }
    if (!Input::GetMouseButton(1)) _leftButtonLook = false;
    // The press frame's delta may come from wherever the mouse was before.
    bool dragging = (_leftButtonLook && !Input::GetMouseButtonDown(1)) ||
                    (Input::GetMouseButton(3) && !Input::GetMouseButtonDown(3));
    // At mouseSensitivity 1, a 10 pixel move is 1 look unit, or 2 degrees at the default
    // xSensitivity.
    if (dragging) look = look + Input::mouseDelta() * (MOUSE_LOOK_PER_PIXEL * mouseSensitivity);
  }
  return look;
}

void FirstPersonController::PhysicsStep(PhysicsSystem& system, float dt) {
  CharacterBody* body = _systemSerial == system.serial() ? system.physicsWorld().FindCharacter(_body) : nullptr;
  if (body == nullptr) return;
  Transform& t = transform();
  const float halfHeight = body->Desc().height * 0.5f;
  // Must come before Move, or the write-back at the end would overwrite the position set by other
  // code.
  if (t.Version() != _poseVersion) body->Warp(t.position() + Vector3{0, halfHeight, 0});
  const GameObject& go = gameObject();
  if (go.tag != _tag) {
    _tag = go.tag;
    system.physicsWorld().SetTag(_body, _tag);
  }
  if (go.layer != _layer) {
    _layer = go.layer;
    system.physicsWorld().SetLayer(_body, _layer);
  }

  Vector3 walk = Vector3::Zero();
  if (ControlsActive()) {
    Vector2 look = ReadLookInput();
    if (look.x != 0.0f || look.y != 0.0f) {
      _bodyTarget = (_bodyTarget * Quaternion::Euler(0, look.x * xSensitivity, 0)).Normalized();
      _cameraTarget = Pitched(_cameraTarget, (invertLook ? look.y : -look.y) * ySensitivity, minimumPitch, maximumPitch);
    }
    // Written before t.right() and t.forward() are read, so walking follows this step's yaw.
    t.SetLocalRotation(_bodyTarget);
    if (Camera* camera = _camera.Get()) camera->transform().SetLocalRotation(_cameraTarget);

    Vector2 move{Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    // Right and forward together, (1, 1), shrink to about (0.71, 0.71), so diagonal walking is no
    // faster.
    move = Vector2::ClampMagnitude(move + _codeMove, 1.0f);
    walk = (Flat(t.right()) * move.x + Flat(t.forward()) * move.y) * walkSpeed;
  } else {
    _codeMove = Vector2::Zero();
  }
  // Cleared in both branches, so look input sent while controls are off does not turn the view
  // later.
  _pendingLook = Vector2::Zero();

  body->Move(walk, dt);
  t.SetPosition(body->Position() - Vector3{0, halfHeight, 0});
  // Without this the next step would take the controller's own write for an outside move and warp,
  // which zeroes the velocity and so the fall speed.
  _poseVersion = t.Version();
}

void FirstPersonController::Warp(Vector3 position) {
  Transform& t = transform();
  t.SetPosition(position);
  if (CharacterBody* body = Body()) body->Warp(position + Vector3{0, body->Desc().height * 0.5f, 0});
  // Marks the move as handled, so the next step does not warp again.
  _poseVersion = t.Version();
}

void FirstPersonController::Warp(Vector3 position, float yawDegrees) {
  Transform& t = transform();
  t.SetRotation(Quaternion::Euler(0, yawDegrees, 0));
  // Read back as a local rotation: under a parent yawed 90 degrees, a world yaw of 120 is a local
  // 30. A stale target would turn the body back at the next controlled step.
  _bodyTarget = t.localRotation();
  Warp(position);
}

}  // namespace tv
