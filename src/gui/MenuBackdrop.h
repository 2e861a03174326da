#pragma once
// MenuBackdrop: moves its object (the menu's backdrop camera) on a slow
// circle around `center`, always looking at `center` raised by `lookHeight`.
// The angle advances by degreesPerSecond x Time::deltaTime each frame from
// `startAngle` (degrees, 0 = on the -z side of the centre, looking +z); at
// ComfortOptions::REDUCED_BACKDROP_SPEED of that while reduce motion is on.
// Units: metres, degrees, seconds. Main thread only.
#include "platform/engine/Reflection.h"
#include "platform/math/Vector.h"

namespace tv {

class MenuBackdrop : public Component {
  TV_COMPONENT(MenuBackdrop)
 public:
  Vector3 center{0, 0, 0};
  float radius = 12.0f;
  float height = 3.0f;
  float lookHeight = 1.5f;
  float degreesPerSecond = 3.0f;
  float startAngle = 0.0f;

  float angle() const { return _angle; }
  // Puts the object where the current angle says.
  void Apply();

  static void Reflect(Reflector<MenuBackdrop>& r) {
    r.Field("center", &MenuBackdrop::center)
        .Field("radius", &MenuBackdrop::radius)
        .Field("height", &MenuBackdrop::height)
        .Field("lookHeight", &MenuBackdrop::lookHeight)
        .Field("degreesPerSecond", &MenuBackdrop::degreesPerSecond)
        .Field("startAngle", &MenuBackdrop::startAngle);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float _angle = 0.0f;
};

}  // namespace tv
