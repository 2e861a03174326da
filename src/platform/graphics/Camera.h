#pragma once
// Camera: a view into the world, posed by its object's transform (scale is
// ignored). Every enabled camera on an active object is drawn each frame by
// the render system, in increasing `depth` (ties keep scene order), into its
// viewport rectangle; the component's enabled flag is the on/off switch.
//
// Scene data:
//   {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3,
//    "farClipPlane": 1000, "clearColor": [r,g,b,a],
//    "clearFlags": "ColorAndDepth" | "DepthOnly" | "None", "depth": 0,
//    "rect": [x, y, width, height]}           (normalised, origin bottom-left)
//
// Screen coordinates are pixels of the drawable, origin bottom-left, y up,
// taken from Screen (the size the application last reported).
// Main thread only.
#include "platform/engine/Reflection.h"
#include "platform/graphics/Ray.h"
#include "platform/math/Matrix4.h"
#include "platform/render/RenderTypes.h"

TV_ENUM_NAMES(tv::ClearFlags, "ColorAndDepth", "DepthOnly", "None")

namespace tv {

class Camera : public Component {
  TV_COMPONENT(Camera)
 public:
  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees; clamped to 1..179 when used
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  ClearFlags clearFlags = ClearFlags::ColorAndDepth;
  float depth = 0.0f;
  Vector4 rect{0, 0, 1, 1};  // x, y, width, height of the drawable, 0..1

  static void Reflect(Reflector<Camera>& r);

  // The first enabled camera tagged "MainCamera" on an active object: the
  // active scene first (file order, parents before children), then the other
  // loaded scenes in load order. nullptr when there is none (or no World).
  static Camera* main();

  // Width over height of the viewport on a drawable of the given size (the
  // Screen size when omitted).
  float aspect() const;
  float Aspect(int drawableWidth, int drawableHeight) const;
  Matrix4 worldToCameraMatrix() const;
  Matrix4 ProjectionMatrix(float aspect) const;
  // Everything the device needs to draw this camera on a drawable of that size.
  CameraParams Params(int drawableWidth, int drawableHeight) const;

  // The ray from the near plane through a screen point (x, y in pixels; z
  // ignored). The centre of the viewport gives the camera's forward axis.
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  Ray ScreenPointToRay(Vector2 screenPoint) const { return ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0}); }
  // x, y in screen pixels; z = distance in front of the camera along its
  // forward axis (negative behind it, where x and y are meaningless).
  Vector3 WorldToScreenPoint(Vector3 worldPoint) const;

 private:
  // Usable near/far planes and field of view (bad data never gives a
  // singular projection).
  void ClipPlanes(float& zNear, float& zFar) const;
  float SaneFieldOfView() const;
  ViewportRect Viewport() const;
};

}  // namespace tv
