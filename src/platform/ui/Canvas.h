#pragma once
// Canvas: the root of a UI tree, on an object with a RectTransform.
//
// Screen space: the tree is laid out in reference units and drawn over every
// camera. The scale factor from reference units to screen pixels is
//   ConstantPixelSize:   scaleFactor
//   ScaleWithScreenSize: 2^lerp(log2(W/refW), log2(H/refH), matchWidthOrHeight)
// (match 0 follows the width, 1 the height), and the root rect is sized to
// the screen divided by it, so a 1280x720 reference shown on 2560x1440 pixels
// has scale 2 and a rect of 1280x720. The UI pass places the root so that its
// local units map to pixels with the origin at the bottom-left of the screen.
//
// World space: the root's own transform places the canvas in the world (one
// local unit is one world unit times its scale); the rect keeps its sizeDelta.
// Pointers hit it through the camera found on `eventCamera` (see
// UICameraSource.h): no camera, or a disabled one, means no hits.
//
// Only root canvases (no enabled Canvas above) draw and take hits; a Canvas
// inside another is treated as a plain element. Canvases are ordered by
// sortingOrder, then by the order they were enabled.
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICameraSource.h"

namespace tv {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

}  // namespace tv

TV_ENUM_NAMES(tv::CanvasRenderMode, "ScreenSpace", "WorldSpace")
TV_ENUM_NAMES(tv::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")

namespace tv {

class Canvas : public Component {
  TV_COMPONENT(Canvas)
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  Ref<GameObject> eventCamera;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;
  int sortingOrder = 0;

  static void Reflect(Reflector<Canvas>& r) {
    r.Field("renderMode", &Canvas::renderMode)
        .Field("eventCamera", &Canvas::eventCamera)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
  }

  bool isScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
  // Reference units -> pixels for a screen of w x h pixels (> 0; 1 when the
  // settings are unusable).
  float ScaleFactorFor(int w, int h) const;
  // The factor used by the last layout pass.
  float currentScaleFactor() const { return _currentScale; }
  // Screen space: sizes and places the root rect for a w x h pixel screen;
  // then lays out the tree (only what changed moves). World space: lays out.
  void UpdateLayout(int w, int h);
  // The canvas' RectTransform; nullptr (logged once) when the object has none.
  RectTransform* rectTransform() const;
  // World space: the event camera's view; false when it is missing or off.
  bool EventCameraView(UICameraView& out) const { return ResolveUICamera(eventCamera.Get(), out); }
  // No enabled Canvas above this one.
  bool IsRootCanvas() const;

  // Enabled root canvases in draw order (lowest sortingOrder first). The
  // returned list is rebuilt on each call but keeps its storage.
  static const std::vector<Canvas*>& RootCanvases();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _currentScale = 1.0f;
  uint64_t _enableSerial = 0;
};

}  // namespace tv
