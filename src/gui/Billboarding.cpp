/*
 * Keeps an object turned so the camera sees its face, from state cached in two steps: Awake takes
 * the object's own transform and starting angles, Start takes the camera, and Update stops early
 * while either handle is empty.
 */
#include "gui/Billboarding.h"

#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"

namespace tv {

void Billboarding::Awake() {
  myTransform = &transform();
  originalLocalRotation = transform().localEulerAngles();
}

void Billboarding::Start() {
  Camera* main = Camera::main();
  camera = main ? &main->transform() : nullptr;
}

void Billboarding::Update() {
  Transform* cam = camera.Get();
  Transform* self = myTransform.Get();
  if (!cam || !self) return;
  const Vector3 away = self->position() - cam->position();
  if (away.SqrMagnitude() == 0.0f) return;
  Quaternion q = Quaternion::LookRotation(away, Vector3::Up());
  if (freezeRotationX) {
    Vector3 e = q.EulerAngles();
    e.x = originalLocalRotation.x;
    q = Quaternion::Euler(e);
  }
  if (freezeRotationY) {
    Vector3 e = q.EulerAngles();
    e.y = originalLocalRotation.y;
    q = Quaternion::Euler(e);
  }
  if (freezeRotationZ) {
    Vector3 e = q.EulerAngles();
    e.z = originalLocalRotation.z;
    q = Quaternion::Euler(e);
  }
  // The offset comes after the freezes, so it also moves a frozen axis: y held at 10 with an
  // eulerRotation.y of 180 ends at 190.
  q = Quaternion::Euler(q.EulerAngles() + eulerRotation);
  if (useLocalRotation)
    self->SetLocalRotation(q);
  else
    self->SetRotation(q);
}

}  // namespace tv
