#pragma once
// Physical sizes on the phone the interface is laid out for: a screen with
// a 6-inch (152.4 mm) diagonal, whatever its pixel count. A screen (or a
// reference resolution) of W x H units spreads sqrt(W^2 + H^2) units over
// that diagonal, so at the 1280 x 720 reference one millimetre is about 9.64
// units and a 9 mm touch target about 87. Pure functions, any thread.
namespace tv {

struct PhoneSize {
  static constexpr float DIAGONAL_MM = 152.4f;
  // The smallest comfortable touch target, and the smallest readable text.
  static constexpr float MIN_TOUCH_MM = 9.0f;
  static constexpr float MIN_TEXT_MM = 3.0f;

  // Units (screen pixels, or reference units of a canvas scaled with the
  // screen) per millimetre on a W x H screen; 0 for an empty size.
  static float UnitsPerMillimetre(float width, float height);
  static float MillimetresToUnits(float millimetres, float width, float height) {
    return millimetres * UnitsPerMillimetre(width, height);
  }
  // 0 for an empty size.
  static float UnitsToMillimetres(float units, float width, float height);
};

}  // namespace tv
