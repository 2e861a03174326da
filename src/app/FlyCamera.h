#pragma once
// A free camera for looking over a level in windowed runs: F2 switches it on
// at the main camera's pose and back off. While on it renders over every
// other camera, flies with W/A/S/D (Q/E down/up, Shift faster) and turns
// while the right mouse button is held; it has no collider, so it passes
// through walls, and the player's own controls rest. It lives in the
// persistent scene, is never part of a scene file or the save record, and is
// only created by the application for windowed runs without a script.
#include "platform/engine/Reflection.h"

namespace tv {

class Camera;

class FlyCamera : public Component {
 public:
  std::string_view TypeName() const override { return "FlyCamera"; }
  static constexpr const char* TOGGLE_KEY = "F2";
  float speed = 6.0f;           // metres per second
  float fastFactor = 4.0f;      // with Shift held
  float degreesPerPixel = 0.2f;

  // A new fly camera object in the persistent scene (off until F2).
  static FlyCamera& Create();
  bool flying() const { return _flying; }
  void SetFlying(bool on);

 protected:
  void Update() override;

 private:
  bool _flying = false;
  float _yaw = 0, _pitch = 0;
  std::vector<std::pair<HandleId, bool>> _restedControls;  // player controls and their enabled flags
};

}  // namespace tv
