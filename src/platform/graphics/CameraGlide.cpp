/*
 * Steps a camera from one pose to another once per frame: t becomes a weight, GlidePose blends the
 * two poses at it, and SetPose writes the result before onStep is called.
 */
#include "platform/graphics/CameraGlide.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Scalar.h"

namespace tv {

CameraPose PoseOf(const Camera& camera) {
  return {camera.transform().position(), camera.transform().rotation()};
}

void SetPose(Camera& camera, const CameraPose& pose) {
  camera.transform().SetPositionAndRotation(pose.position, pose.rotation);
}

CameraPose GlidePose(const CameraPose& from, const CameraPose& to, GlidePath position, GlidePath rotation, float w) {
  return {position == GlidePath::Spherical ? Vector3::Slerp(from.position, to.position, w)
                                           : Vector3::Lerp(from.position, to.position, w),
          rotation == GlidePath::Spherical ? Quaternion::Slerp(from.rotation, to.rotation, w)
                                           : Quaternion::Lerp(from.rotation, to.rotation, w)};
}

Sequence IE_GlideCamera(Ref<Camera> camera, CameraPose from, CameraPose to, CameraGlide glide) {
  float t = 0.0f;
  while (Camera* c = camera.Get()) {
    // A duration of 0 or less gives t = 1, so the glide poses once and returns without waiting.
    // Otherwise t may pass 1: duration 0.5 with frames of 0.2 gives 0.4, 0.8, 1.2.
    t = glide.duration <= 0.0f ? std::max(t, 1.0f) : t + Time::deltaTime / glide.duration;
    const float u = Clamp01(t);
    // With gentle, t 0.25 gives 0.0625 * 2.5, about 0.156.
    const float w = glide.gentle  ? u * u * (3.0f - 2.0f * u)
                    : glide.curve ? glide.curve->Evaluate(glide.clampBeforeCurve ? u : t)
                                  : t;
    SetPose(*c, GlidePose(from, to, glide.position, glide.rotation, w));
    if (glide.onStep) glide.onStep(t);
    if (t >= 1.0f) co_return;
    co_await EndOfFrame{};
    if (glide.proceed && !glide.proceed()) co_return;
  }
}

}  // namespace tv
