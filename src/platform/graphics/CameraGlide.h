#pragma once
// CameraGlide: the one timed move of a camera from one world pose to another
// on an easing curve; every pan and look runs it nested (`co_await`), so it
// belongs to the caller's owner and stops with it. The caller does the set-up
// (poses, taking the view) and what follows; the glide only steps.
// Main thread only. The camera is a handle, resolved again after every wait:
// a camera gone ends the glide early, and so does `proceed` answering false.
#include <functional>
#include <optional>

#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Curve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace tv {

class Camera;

// A world position plus a world rotation.
struct CameraPose {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
};

CameraPose PoseOf(const Camera& camera);
void SetPose(Camera& camera, const CameraPose& pose);

// Linear: position Lerp, rotation normalised Lerp. Spherical: position Slerp
// (about the world origin, length linear), rotation Slerp. Weights clamp to 0..1.
enum class GlidePath { Linear, Spherical };

// How a glide steps. Each step: t += deltaTime / duration (a duration <= 0
// reaches 1 at once); weight = curve(t, clamped first if asked) or t itself,
// or with `gentle` the smooth step 3u^2 - 2u^3 of u = t clamped (no overshoot);
// pose the camera at that weight; onStep(t); end once t >= 1, else wait for
// the end of the frame. The first step runs when the glide starts.
struct CameraGlide {
  float duration = 0.5f;                // seconds
  GlidePath position = GlidePath::Linear;
  GlidePath rotation = GlidePath::Linear;
  std::optional<Curve> curve;           // none: the weight is t
  bool clampBeforeCurve = false;        // t clamped to 0..1 before the curve
  bool gentle = false;                  // the smooth step instead of the curve
  std::function<void(float t)> onStep;  // after each pose; t not clamped
  std::function<bool()> proceed;        // asked after every wait; false ends it
};

// The pose at weight w on the glide's paths (the step's pose, for callers and tests).
CameraPose GlidePose(const CameraPose& from, const CameraPose& to, GlidePath position, GlidePath rotation, float w);

// Parameters by value (sequence rule). Build `glide` (with its lambdas) on the
// line before the co_await, never inside the co_await expression.
Sequence IE_GlideCamera(Ref<Camera> camera, CameraPose from, CameraPose to, CameraGlide glide);

}  // namespace tv
