/*
 * Creates a debug camera and, while it is flying, moves it from the input every frame. SetFlying
 * is the one switch: turning on copies the main camera's pose and lens and disables the player
 * controllers, and turning off restores their flags. Update keeps the direction as yaw and pitch
 * and rebuilds the rotation from them, so no roll builds up.
 */
#include "app/FlyCamera.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"

namespace tv {

FlyCamera& FlyCamera::Create() {
  World& world = World::Current();
  GameObject& go = world.CreateObject("DebugFlyCamera");
  world.DontDestroyOnLoad(go);
  Camera& cam = go.AddComponent<Camera>();
  cam.SetEnabled(false);
  cam.depth = 1000.0f;  // above every scene camera
  return go.AddComponent<FlyCamera>();
}

void FlyCamera::SetFlying(bool on) {
  if (on == _flying) return;
  Camera* own = gameObject().GetComponent<Camera>();
  if (!own) return;
  if (on) {
    // Without a main camera the fly camera starts from its own last pose and lens.
    if (Camera* main = Camera::main()) {
      transform().SetPositionAndRotation(main->transform().position(), main->transform().rotation());
      own->fieldOfView = main->fieldOfView;
      own->nearClipPlane = main->nearClipPlane;
      own->farClipPlane = main->farClipPlane;
      own->clearColor = main->clearColor;
    }
    const Vector3 e = transform().eulerAngles();
    // Brings the angle into the signed range that Update clamps: 350 becomes -10. Left at 350, a
    // slight upward look would clamp to 89, almost straight down.
    _pitch = e.x > 180 ? e.x - 360 : e.x;
    _yaw = e.y;
    _restedControls.clear();
    for (FirstPersonController* c : World::Current().FindAll<FirstPersonController>()) {
      // The earlier flag is kept so that a controller that was already off stays off after the
      // flight.
      _restedControls.emplace_back(c->Handle(), c->enabled());
      c->SetEnabled(false);
    }
  } else {
    // Controllers are kept as handles because one may be destroyed during the flight. Its handle
    // then gives null and is skipped.
    for (const auto& [id, enabled] : _restedControls)
      if (FirstPersonController* c = Ref<FirstPersonController>::FromHandle(id).Get()) c->SetEnabled(enabled);
    _restedControls.clear();
  }
  own->SetEnabled(on);
  _flying = on;
  LogInfo("fly camera ", on ? "on" : "off");
}

void FlyCamera::Update() {
  if (Input::GetKeyDown(TOGGLE_KEY)) SetFlying(!_flying);
  if (!_flying) return;
  if (Input::GetMouseButton(3)) {
    const Vector2 d = Input::mouseDelta();
    _yaw += d.x * degreesPerPixel;
    _pitch = std::clamp(_pitch - d.y * degreesPerPixel, -89.0f, 89.0f);
  }
  transform().SetRotation(Quaternion::Euler(_pitch, _yaw, 0));
  float up = (Input::GetKey("E") ? 1.0f : 0.0f) - (Input::GetKey("Q") ? 1.0f : 0.0f);
  Vector3 move = transform().forward() * Input::GetAxis("Vertical") + transform().right() * Input::GetAxis("Horizontal") +
                 Vector3::Up() * up;
  const float fast = Input::GetKey("Left Shift") || Input::GetKey("Right Shift") ? fastFactor : 1.0f;
  transform().SetPosition(transform().position() + move * (speed * fast * Time::deltaTime));
}

}  // namespace tv
