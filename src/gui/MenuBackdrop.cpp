/*
 * Keeps the angle as the only moving state and derives the whole pose from it, so Awake and Update
 * set the angle and then call Apply.
 */
#include "gui/MenuBackdrop.h"

#include <cmath>

#include "core/GameSettings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Scalar.h"
#include "platform/math/Quaternion.h"

namespace tv {

void MenuBackdrop::Awake() {
  _angle = startAngle;
  Apply();
}

void MenuBackdrop::Update() {
  // Kept in one turn so a long run never loses float precision.
  const float speed = GameSettings::ReduceMotion() ? degreesPerSecond * ComfortOptions::REDUCED_BACKDROP_SPEED
                                                  : degreesPerSecond;
  _angle = std::fmod(_angle + speed * Time::deltaTime, 360.0f);
  Apply();
}

void MenuBackdrop::Apply() {
  const float rad = _angle * DEG2RAD;
  // With the defaults, angle 0 gives center + (0, 3, -12) and 90 degrees gives center + (-12, 3,
  // 0).
  const Vector3 position = center + Vector3{-std::sin(rad) * radius, height, -std::cos(rad) * radius};
  const Vector3 look = center + Vector3{0, lookHeight, 0} - position;
  transform().SetPositionAndRotation(position, Quaternion::LookRotation(look));
}

}  // namespace tv
