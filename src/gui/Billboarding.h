#pragma once
// Billboarding: turns its object to face the camera each frame.
//
// The camera is the main camera (Camera::main(): the first enabled camera
// tagged "MainCamera" on an active object, active scene first) at the moment
// the component starts; it is not looked up again, and once that camera's
// object is destroyed the billboard stops turning and keeps its last
// rotation. No main camera at start: it never turns.
//
// Each frame: q = the rotation whose forward axis points from the camera to
// the object (world up as up), so the object's face is seen; then, in this
// order and each re-reading q's Euler angles, the frozen axes get their
// angle from the object's local rotation at creation; then `eulerRotation`
// is added to the Euler angles; q is written as the local rotation when
// `useLocalRotation`, else as the world rotation. While the object sits
// exactly at the camera's position there is no direction and it is left as
// it is.
#include "platform/engine/Reflection.h"
#include "platform/math/Vector.h"

namespace tv {

class Billboarding : public Component {
  TV_COMPONENT(Billboarding)
 public:
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  bool useLocalRotation = false;
  Vector3 eulerRotation{0, 0, 0};

  // Set at start (may be null); the object's own transform and its local
  // Euler angles are taken when the component is created (Awake).
  Ref<Transform> camera;
  Ref<Transform> myTransform;
  Vector3 originalLocalRotation{0, 0, 0};

  static void Reflect(Reflector<Billboarding>& r) {
    r.Field("freezeRotationX", &Billboarding::freezeRotationX)
        .Field("freezeRotationY", &Billboarding::freezeRotationY)
        .Field("freezeRotationZ", &Billboarding::freezeRotationZ)
        .Field("useLocalRotation", &Billboarding::useLocalRotation)
        .Field("eulerRotation", &Billboarding::eulerRotation);
  }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace tv
