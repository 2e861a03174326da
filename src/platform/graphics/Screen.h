#pragma once
// The drawable size in pixels, as the application last reported it (window
// creation, resize, rotation). Camera rays and screen projections read it;
// the render system itself draws at the device's drawable size, so the app
// keeps the two equal by calling SetSize whenever the window changes.
// Main thread only. Defaults to 1280x720 until set.
namespace tv {

class Screen {
 public:
  static int width() { return _width; }
  static int height() { return _height; }
  // Sizes below 1 pixel are raised to 1 (a minimised window reports 0).
  static void SetSize(int width, int height);

 private:
  static inline int _width = 1280;
  static inline int _height = 720;
};

}  // namespace tv
