/*
 * Checks how window points map to drawable pixels and to y-up screen pixels, and how normalised
 * touch positions map to window points. One table drives the first test, which also converts the
 * drawable result back and expects the window point it started from.
 */
#include "platform/render/DisplayMetrics.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

struct DpiCase {
  const char* name;
  DisplayMetrics metrics;
  PointF window;
  PointF drawable;     // expected WindowToDrawable
  PointF screenYUp;    // expected WindowToScreenPixelsYUp
};

class DpiConversion : public ::testing::TestWithParam<DpiCase> {};

TEST_P(DpiConversion, WindowToPixels) {
  const DpiCase& c = GetParam();
  const PointF d = c.metrics.WindowToDrawable(c.window);
  EXPECT_FLOAT_EQ(d.x, c.drawable.x);
  EXPECT_FLOAT_EQ(d.y, c.drawable.y);
  const PointF s = c.metrics.WindowToScreenPixelsYUp(c.window);
  EXPECT_FLOAT_EQ(s.x, c.screenYUp.x);
  EXPECT_FLOAT_EQ(s.y, c.screenYUp.y);
  const PointF back = c.metrics.DrawableToWindow(d);
  EXPECT_FLOAT_EQ(back.x, c.window.x);
  EXPECT_FLOAT_EQ(back.y, c.window.y);
}

// In the retina row y 50 doubles to 100 and flips to 1440 - 100 = 1340. A zero drawable falls back
// to scale 1, so that flip uses the window height: 600 - 20 = 580.
INSTANTIATE_TEST_SUITE_P(
    Cases, DpiConversion,
    ::testing::Values(DpiCase{"equal", {1280, 720, 1280, 720}, {100, 50}, {100, 50}, {100, 670}},
                      DpiCase{"retina", {1280, 720, 2560, 1440}, {100, 50}, {200, 100}, {200, 1340}},
                      DpiCase{"fractional", {1000, 500, 1500, 750}, {10, 20}, {15, 30}, {15, 720}},
                      DpiCase{"unknown drawable", {800, 600, 0, 0}, {10, 20}, {10, 20}, {10, 580}},
                      DpiCase{"corner", {1280, 720, 2560, 1440}, {1280, 720}, {2560, 1440}, {2560, 0}}),
    [](const auto& info) {
      // gtest allows no blanks in parameter names.
      std::string n = info.param.name;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

TEST(DisplayMetrics, TouchPositionsAreNormalisedToTheWindow) {
  const DisplayMetrics m{1280, 720, 2560, 1440};
  // The result is in window units, 0.25 * 1280 = 320, not in pixels of the doubled drawable.
  const PointF p = m.NormalisedToWindow(0.25f, 0.5f);
  EXPECT_FLOAT_EQ(p.x, 320);
  EXPECT_FLOAT_EQ(p.y, 360);
}

}  // namespace
}  // namespace tv
