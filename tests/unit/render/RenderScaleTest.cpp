/*
 * Checks how a render scale is parsed from text and how the controller built from it reacts to
 * frame times. The controller tests push simulated frames through Feed and look at the scale that
 * comes back. The controller carries its history from call to call, so consecutive Feed lines in
 * one test depend on their order.
 */
#include "platform/render/RenderScale.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(RenderScaleSetting, ParsesTheTextForms) {
  struct Case {
    const char* text;
    bool handheld;
    bool ok, automatic;
    float fixed;
  };
  const Case cases[] = {
      {"100", false, true, false, 1.0f},   {"75", false, true, false, 0.75f},  {"50 %", true, true, false, 0.5f},
      {"Auto", false, true, true, 1.0f},   {"automatic", false, true, true, 1.0f},
      {"", false, true, false, 1.0f},      {"", true, true, true, 1.0f},  // defaults: desktop 100 %, phones automatic
      {"60", false, false, false, 1.0f},   {"fast", true, false, true, 1.0f},  // bad text: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RenderScaleSetting s;
    EXPECT_EQ(ParseRenderScale(c.text, c.handheld, s), c.ok);
    // The outputs are checked for refused text too: "60" returns false and still leaves a usable
    // default.
    EXPECT_EQ(s.automatic, c.automatic);
    EXPECT_FLOAT_EQ(s.fixed, c.fixed);
  }
}

constexpr double BUDGET = 1.0 / 60.0;

// Feeds `seconds` of frames that each take `frame` seconds.
float Feed(RenderScaleController& c, double frame, double seconds) {
  float scale = c.scale();
  for (double t = 0; t < seconds; t += frame) scale = c.OnFrame(frame);
  return scale;
}

TEST(RenderScaleController, FixedSettingsNeverMove) {
  RenderScaleController c(RenderScaleSetting{false, 0.75f}, BUDGET);
  EXPECT_FLOAT_EQ(c.scale(), 0.75f);
  EXPECT_FLOAT_EQ(Feed(c, 0.1, 5), 0.75f);
  EXPECT_FLOAT_EQ(Feed(c, 0.001, 5), 0.75f);
}

TEST(RenderScaleController, AutomaticStepsDownOverBudgetAndBackWithHysteresis) {
  RenderScaleController c(RenderScaleSetting{true, 1.0f}, BUDGET);
  EXPECT_FLOAT_EQ(Feed(c, 0.010, 3), 1.0f) << "within budget: stays";
  EXPECT_FLOAT_EQ(Feed(c, 0.025, 1.01), 0.75f) << "one slow second: one step down";
  EXPECT_FLOAT_EQ(Feed(c, 0.025, 1.01), 0.5f);
  EXPECT_FLOAT_EQ(Feed(c, 0.025, 3), 0.5f) << "no step below 50 %";
  // 12 ms at 50 % would be 27 ms at 75 %: over budget, so it stays down.
  EXPECT_FLOAT_EQ(Feed(c, 0.012, 5), 0.5f);
  // 5 ms at 50 % would be 11 ms at 75 %: fits, but only after two seconds.
  EXPECT_FLOAT_EQ(Feed(c, 0.005, 1.01), 0.5f);
  // Continues the previous stretch, which brings the fast frames to just over two seconds in
  // total.
  EXPECT_FLOAT_EQ(Feed(c, 0.005, 1.01), 0.75f);
}

TEST(RenderScaleController, OneSlowFrameDoesNotMoveTheMedian) {
  RenderScaleController c(RenderScaleSetting{true, 1.0f}, BUDGET);
  for (int i = 0; i < 50; ++i) c.OnFrame(0.010);
  // Averaged over these 51 frames the time would be 1.0 s / 51 = 19.6 ms, over the 16.7 ms budget,
  // while the median stays at 10 ms.
  c.OnFrame(0.5);
  EXPECT_FLOAT_EQ(Feed(c, 0.010, 1), 1.0f);
  EXPECT_FLOAT_EQ(c.OnFrame(-1.0), 1.0f) << "nonsense times are ignored";
}

}  // namespace
}  // namespace tv
