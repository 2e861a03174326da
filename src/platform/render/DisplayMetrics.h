#pragma once
// Window units versus drawable pixels. On a high-DPI display the GL drawable
// is larger than the window (e.g. 2560x1440 pixels for a 1280x720 window);
// pointer events arrive in window units, glViewport and UI layout use pixels.
// On X11 both are equal, so these conversions are the only place the
// difference is handled and they are tested on their own.
namespace tv {

struct PointF {
  float x = 0;
  float y = 0;
};

struct DisplayMetrics {
  int windowWidth = 0;     // window units (SDL_GetWindowSize)
  int windowHeight = 0;
  int drawableWidth = 0;   // framebuffer pixels (SDL_GL_GetDrawableSize)
  int drawableHeight = 0;

  // Pixels per window unit on each axis; 1 when a size is unknown (0).
  float ScaleX() const;
  float ScaleY() const;

  // Window units, origin top-left, y down -> drawable pixels, origin top-left, y down.
  PointF WindowToDrawable(PointF window) const;
  PointF DrawableToWindow(PointF pixels) const;
  // Window units (y down) -> drawable pixels with the origin bottom-left, y up,
  // which is what UI hit testing and glViewport use.
  PointF WindowToScreenPixelsYUp(PointF window) const;
  // Touch positions arrive normalised to 0..1 of the window; -> window units.
  PointF NormalisedToWindow(float nx, float ny) const;
};

}  // namespace tv
