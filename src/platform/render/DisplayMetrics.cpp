/*
 * Converts points between window units and drawable pixels from the four sizes held in the struct.
 */
#include "platform/render/DisplayMetrics.h"

namespace tv {

float DisplayMetrics::ScaleX() const {
  return (windowWidth > 0 && drawableWidth > 0) ? float(drawableWidth) / float(windowWidth) : 1.0f;
}

float DisplayMetrics::ScaleY() const {
  return (windowHeight > 0 && drawableHeight > 0) ? float(drawableHeight) / float(windowHeight) : 1.0f;
}

PointF DisplayMetrics::WindowToDrawable(PointF w) const { return {w.x * ScaleX(), w.y * ScaleY()}; }

// Both scales are always above zero, so the division is defined.
PointF DisplayMetrics::DrawableToWindow(PointF p) const { return {p.x / ScaleX(), p.y / ScaleY()}; }

// At window height 720 and drawable height 1440, y 100 becomes 200, then 1440 - 200 = 1240.
PointF DisplayMetrics::WindowToScreenPixelsYUp(PointF w) const {
  const PointF p = WindowToDrawable(w);
  const float height = drawableHeight > 0 ? float(drawableHeight) : float(windowHeight);
  return {p.x, height - p.y};
}

PointF DisplayMetrics::NormalisedToWindow(float nx, float ny) const {
  return {nx * float(windowWidth), ny * float(windowHeight)};
}

}  // namespace tv
