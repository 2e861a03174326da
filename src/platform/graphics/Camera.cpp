/*
 * Finds the main camera and turns a camera's pose, lens and viewport rectangle into matrices,
 * device parameters and screen conversions. The lens and viewport fields may hold bad data, so the
 * maths reads them through SaneFieldOfView, ClipPlanes and Viewport, which repair values on each
 * call and leave the fields alone. ScreenPointToRay and WorldToScreenPoint stay inverse to each
 * other only while both use the same aspect, half-angle tangent and viewport mapping.
 */
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/graphics/Screen.h"

namespace tv {
namespace {

// Depth-first search, an object before its children. An inactive object ends its whole branch, but
// a tagged object without an enabled camera does not: its children are still searched.
Camera* FindMainIn(const GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.CompareTag(Camera::MAIN_CAMERA_TAG))
    for (const auto& c : object.components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) return cam;
  for (Transform* child : object.transform().children())
    if (Camera* cam = FindMainIn(child->gameObject())) return cam;
  return nullptr;
}

Camera* FindMainInScene(const Scene& scene) {
  if (!scene.isLoaded()) return nullptr;
  for (GameObject* root : scene.roots)
    if (Camera* cam = FindMainIn(*root)) return cam;
  return nullptr;
}

}  // namespace

void Camera::Reflect(Reflector<Camera>& r) {
  r.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearColor", &Camera::clearColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect);
}

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  World& world = World::Current();
  Scene* active = world.activeScene().Get();
  if (active)
    if (Camera* cam = FindMainInScene(*active)) return cam;
  // Other scenes in load order; the persistent scene comes last.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& scene : world.scenes()) {
      // Pass 0 takes the scenes that are not persistent, pass 1 the persistent one; the active
      // scene is skipped because it was searched first.
      if (scene.get() == active || scene->persistent != (pass == 1)) continue;
      if (Camera* cam = FindMainInScene(*scene)) return cam;
    }
  return nullptr;
}

// Keeps the half-angle below 90 degrees, where its tangent would blow up: 200 becomes 179, 0
// becomes 1, and NaN or infinity becomes 60.
float Camera::SaneFieldOfView() const {
  if (!std::isfinite(fieldOfView)) return 60.0f;
  return std::clamp(fieldOfView, 1.0f, 179.0f);
}

void Camera::ClipPlanes(float& zNear, float& zFar) const {
  zNear = std::isfinite(nearClipPlane) ? std::max(nearClipPlane, 0.001f) : 0.3f;
  zFar = std::isfinite(farClipPlane) ? farClipPlane : 1000.0f;
  // A far plane at or before the near one would make the projection singular: near 5 and far 2
  // give 5 and 5.001.
  if (zFar <= zNear + 0.001f) zFar = zNear + 0.001f;
}

ViewportRect Camera::Viewport() const {
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  ViewportRect v;
  v.x = unit(rect.x);
  v.y = unit(rect.y);
  // Width is cut to what is left beyond x, so the rectangle stays on the drawable: x 0.75 with
  // width 0.5 gives 0.25.
  v.width = std::min(unit(rect.z), 1.0f - v.x);
  v.height = std::min(unit(rect.w), 1.0f - v.y);
  return v;
}

float Camera::Aspect(int drawableWidth, int drawableHeight) const {
  const ViewportRect v = Viewport();
  const float w = float(std::max(drawableWidth, 1)) * v.width;
  const float h = float(std::max(drawableHeight, 1)) * v.height;
  // An empty viewport gives 1 instead of dividing by zero. A 1920 by 1080 drawable with width 0.5
  // and height 1 gives 960 / 1080, about 0.89.
  return (w > 0 && h > 0) ? w / h : 1.0f;
}

float Camera::aspect() const { return Aspect(Screen::width(), Screen::height()); }

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return Matrix4::ViewFromPose(t.position(), t.rotation().Normalized());
}

Matrix4 Camera::ProjectionMatrix(float aspectRatio) const {
  float zNear, zFar;
  ClipPlanes(zNear, zFar);
  return Matrix4::Perspective(SaneFieldOfView(), aspectRatio, zNear, zFar);
}

CameraParams Camera::Params(int drawableWidth, int drawableHeight) const {
  CameraParams p;
  p.view = worldToCameraMatrix();
  p.projection = ProjectionMatrix(Aspect(drawableWidth, drawableHeight));
  p.viewport = Viewport();
  p.clear = clearFlags;
  p.clearColor = clearColor;
  return p;
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
  const ViewportRect v = Viewport();
  const float w = float(Screen::width()), h = float(Screen::height());
  const float vw = std::max(v.width * w, 1.0f), vh = std::max(v.height * h, 1.0f);
  // Maps the viewport to -1..1: on a full viewport 800 pixels wide, x 600 gives 0.5.
  const float ndcX = 2.0f * (screenPoint.x - v.x * w) / vw - 1.0f;
  const float ndcY = 2.0f * (screenPoint.y - v.y * h) / vh - 1.0f;
  // Built from the pose and the lens rather than by inverting the
  // view-projection matrix, so the centre ray is exactly the forward axis.
  float zNear, zFar;
  ClipPlanes(zNear, zFar);
  const float tanHalf = std::tan(SaneFieldOfView() * 0.5f * DEG2RAD);
  const Vector3 local{ndcX * tanHalf * Aspect(Screen::width(), Screen::height()), ndcY * tanHalf, 1.0f};
  const Transform& t = transform();
  const Quaternion rot = t.rotation().Normalized();
  Ray ray;
  ray.direction = (rot * local).Normalized();
  // local has z 1, so scaling it by zNear lands on the near plane; the normalised direction would
  // fall short of it away from the centre.
  ray.origin = t.position() + rot * (local * zNear);
  return ray;
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
  const ViewportRect v = Viewport();
  const float w = float(Screen::width()), h = float(Screen::height());
  const float tanHalf = std::tan(SaneFieldOfView() * 0.5f * DEG2RAD);
  const float a = Aspect(Screen::width(), Screen::height());
  // A point level with the camera has no projection, so it takes the viewport centre instead of a
  // division by nearly zero.
  if (std::fabs(view.z) < 1e-6f) return {v.x * w + 0.5f * v.width * w, v.y * h + 0.5f * v.height * h, view.z};
  const float ndcX = view.x / (view.z * tanHalf * a);
  const float ndcY = view.y / (view.z * tanHalf);
  return {v.x * w + (ndcX + 1.0f) * 0.5f * v.width * w, v.y * h + (ndcY + 1.0f) * 0.5f * v.height * h, view.z};
}

}  // namespace tv
