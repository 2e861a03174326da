/*
 * Checks colour blending, HSV conversion in both directions, the arithmetic operators and hex
 * parsing, mostly through tables of inputs and results. Computed channels go through NearColor
 * with a small tolerance, while the sums and products in the operator test must match exactly,
 * which works because their inputs are halves and quarters that a float holds without rounding.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/Color.h"

using namespace tv;
using tvtest::NearColor;

TEST(Color, LerpClampedVersusUnclamped) {
  struct Case { Color a, b; float t; Color clamped, unclamped; };
  const Case cases[] = {
      {Color::Black(), Color::White(), 0.5f, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
      {Color::Black(), Color::White(), 1.5f, {1, 1, 1, 1}, {1.5f, 1.5f, 1.5f, 1}},
      {Color::Black(), Color::White(), -1.0f, {0, 0, 0, 1}, {-1, -1, -1, 1}},
      {Color::Red(), Color::Blue(), -0.5f, {1, 0, 0, 1}, {1.5f, 0, -0.5f, 1}},
      {Color::Clear(), Color::White(), 0.25f, {0.25f, 0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f, 0.25f}},
      {Color::Clear(), Color::White(), 2.0f, {1, 1, 1, 1}, {2, 2, 2, 2}},
  };
  // Red to blue at t = -0.5 shows the difference: unclamped, red is 1 + (0 - 1) * -0.5 = 1.5 and
  // blue is -0.5, while the clamped form takes t as 0 and returns plain red.
  for (const Case& c : cases) {
    EXPECT_TRUE(NearColor(Color::Lerp(c.a, c.b, c.t), c.clamped)) << c.t;
    EXPECT_TRUE(NearColor(Color::LerpUnclamped(c.a, c.b, c.t), c.unclamped)) << c.t;
  }
}

TEST(Color, HSVToRGBTable) {
  struct Case { float h, s, v; Color expected; };
  const Case cases[] = {
      {0.0f, 1, 1, {1, 0, 0, 1}},          {1.0f / 6, 1, 1, {1, 1, 0, 1}},     {1.0f / 3, 1, 1, {0, 1, 0, 1}},
      {0.5f, 1, 1, {0, 1, 1, 1}},          {2.0f / 3, 1, 1, {0, 0, 1, 1}},     {5.0f / 6, 1, 1, {1, 0, 1, 1}},
      {1.0f, 1, 1, {1, 0, 0, 1}},          {1.5f, 1, 1, {0, 1, 1, 1}},         {-1.0f / 3, 1, 1, {0, 0, 1, 1}},
      {1.0f / 12, 1, 1, {1, 0.5f, 0, 1}},  {0.25f, 1, 0.5f, {0.25f, 0.5f, 0, 1}}, {0.0f, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
      {0.0f, 0.5f, 1, {1, 0.5f, 0.5f, 1}}, {0.7f, 0, 0, {0, 0, 0, 1}},        {0.0f, 2, 2, {1, 0, 0, 1}},
  };
  // Hue wraps around, so 1.5 acts as 0.5 (cyan) and -1/3 as 2/3 (blue), but saturation and value
  // clamp, so 2 acts as 1.
  for (const Case& c : cases)
    EXPECT_TRUE(NearColor(Color::HSVToRGB(c.h, c.s, c.v), c.expected, 1e-5f)) << c.h << " " << c.s << " " << c.v;
}

TEST(Color, RGBToHSVTable) {
  struct Case { Color c; float h, s, v; };
  const Case cases[] = {
      {Color::Red(), 0, 1, 1},          {Color::Yellow(), 1.0f / 6, 1, 1}, {Color::Green(), 1.0f / 3, 1, 1},
      {Color::Blue(), 2.0f / 3, 1, 1},  {{1, 0, 1, 1}, 5.0f / 6, 1, 1},    {Color::Gray(), 0, 0, 0.5f},
      {Color::Black(), 0, 0, 0},        {{1, 0.5f, 0.5f, 1}, 0, 0.5f, 1},  {{0.25f, 0.5f, 0, 1}, 0.25f, 1, 0.5f},
  };
  for (const Case& c : cases) {
    // No expected value is negative, so an output left unwritten fails.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.c, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-6f) << c.c;
    EXPECT_NEAR(s, c.s, 1e-6f) << c.c;
    EXPECT_NEAR(v, c.v, 1e-6f) << c.c;
    // HSV carries no alpha, so the way back gives an opaque colour.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(h, s, v), c.c.WithAlpha(1), 1e-5f));
  }
}

TEST(Color, Operators) {
  const Color a{0.5f, 0.25f, 1, 1}, b{0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(a + b, (Color{1, 0.75f, 1.5f, 1.5f}));
  EXPECT_EQ(a - b, (Color{0, -0.25f, 0.5f, 0.5f}));
  EXPECT_EQ(a * b, (Color{0.25f, 0.125f, 0.5f, 0.5f}));
  EXPECT_EQ(a * 2.0f, (Color{1, 0.5f, 2, 2}));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(a.WithAlpha(0.3f), (Color{0.5f, 0.25f, 1, 0.3f}));
  // A default colour is opaque black, not the transparent Clear.
  EXPECT_EQ(Color{}, Color::Black());
  EXPECT_NE(Color::Black(), Color::Clear());
}

TEST(Color, FromHex) {
  struct Case { const char* text; bool ok; Color expected; };
  const Case cases[] = {
      {"#FF8000", true, {1, 128.0f / 255, 0, 1}},
      {"#ff800040", true, {1, 128.0f / 255, 0, 64.0f / 255}},
      {"00FF00", true, {0, 1, 0, 1}},
      {"#000000FF", true, {0, 0, 0, 1}},
      {"#GG0000", false, {}},
      {"#FFF", false, {}},
      {"", false, {}},
      {"#", false, {}},
      {"#FF80001", false, {}},
  };
  for (const Case& c : cases) {
    // Unusual starting channels make any write by a failed parse visible.
    Color out{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(Color::FromHex(c.text, out), c.ok) << c.text;
    if (c.ok) EXPECT_TRUE(NearColor(out, c.expected)) << c.text;
    else EXPECT_EQ(out, (Color{0.1f, 0.2f, 0.3f, 0.4f})) << "untouched on failure: " << c.text;
  }
}
