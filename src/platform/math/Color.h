#pragma once
// Linear RGBA colour, components nominally in [0, 1] (not clamped by the
// operators). Default is opaque black. == is exact.
#include <string_view>

#include "platform/math/Scalar.h"

namespace tv {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 1, 0, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  // Component-wise (modulate), alpha included.
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Scales all four components, alpha included.
  friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, Color x) { return x * s; }
  friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
  friend constexpr bool operator==(Color x, Color y) = default;

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Clamp01(t)); }

  // Hue, saturation, value in [0, 1]; hue wraps (1.25 = 0.25), s and v are
  // clamped. Alpha is 1.
  static Color HSVToRGB(float h, float s, float v);
  // Inverse of HSVToRGB (alpha ignored): h in [0, 1), 0 for greys.
  static void RGBToHSV(Color c, float& h, float& s, float& v);
  // Parses "#RRGGBB" or "#RRGGBBAA" (the '#' is optional, hex digits of
  // either case; alpha defaults to 1). On failure returns false, out untouched.
  static bool FromHex(std::string_view text, Color& out);
};

}  // namespace tv
