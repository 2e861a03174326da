#pragma once
// Render scale: the share of the window's width and height the 3D view is
// drawn at (then stretched to the window; the screen-space UI is always drawn
// at full resolution). Fixed at 100, 75 or 50 %, or automatic: lowered one
// step when the median frame of the last second is over the frame budget,
// raised one step when the last two seconds' medians, scaled by the pixels
// the higher step adds, would still fit in 80 % of the budget (so it does not
// flip back and forth). Default: automatic on handheld devices, 100 % on the
// desktop. Backend-free and allocation-free per frame. Main thread only.
#include <array>
#include <string_view>

namespace tv {

struct RenderScaleSetting {
  bool automatic = false;
  float fixed = 1.0f;  // 1, 0.75 or 0.5 when not automatic
};

// The setting's text form: "100", "75", "50" (an optional trailing '%'),
// "auto" or "automatic"; empty gives the default for the device kind.
// False (out set to that default) for anything else.
bool ParseRenderScale(std::string_view text, bool handheld, RenderScaleSetting& out);
RenderScaleSetting DefaultRenderScale(bool handheld);

class RenderScaleController {
 public:
  static constexpr std::array<float, 3> STEPS{1.0f, 0.75f, 0.5f};

  explicit RenderScaleController(RenderScaleSetting setting = {}, double frameBudgetSeconds = 1.0 / 60.0);

  // One frame's own time (without the frame limiter's sleep); returns the
  // scale for the next frame.
  float OnFrame(double frameSeconds);
  float scale() const { return STEPS[_step]; }
  void SetFrameBudget(double seconds) { _budget = seconds; }

 private:
  void Decide();

  RenderScaleSetting _setting;
  double _budget;
  std::size_t _step = 0;
  std::array<double, 512> _frames{};  // the current second's frame times
  std::array<double, 512> _scratch{};
  std::size_t _count = 0;
  double _elapsed = 0;
  int _fastSeconds = 0;  // consecutive seconds that would fit one step up
};

}  // namespace tv
