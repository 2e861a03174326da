/*
 * Parses the render scale setting and adapts the scale to measured frame times. OnFrame gathers
 * times, then Decide takes their median and moves at most one entry through STEPS, where a higher
 * index means a lower scale. A fixed setting skips the measuring.
 */
#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tv {

RenderScaleSetting DefaultRenderScale(bool handheld) {
  RenderScaleSetting s;
  s.automatic = handheld;
  return s;
}

bool ParseRenderScale(std::string_view text, bool handheld, RenderScaleSetting& out) {
  out = DefaultRenderScale(handheld);
  std::string t(text);
  t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (t.empty()) return true;
  if (t == "auto" || t == "automatic") {
    out.automatic = true;
    return true;
  }
  if (!t.empty() && t.back() == '%') t.pop_back();
  for (float step : RenderScaleController::STEPS) {
    // Compares whole text, so "75" matches 0.75 but "75.0" does not.
    if (t == std::to_string(int(std::lround(step * 100)))) {
      out.automatic = false;
      out.fixed = step;
      return true;
    }
  }
  return false;
}

RenderScaleController::RenderScaleController(RenderScaleSetting setting, double frameBudgetSeconds)
    : _setting(setting), _budget(frameBudgetSeconds) {
  if (!setting.automatic) {
    // Exact comparison suits values taken from STEPS; any other value leaves index 0, full scale.
    for (std::size_t i = 0; i < STEPS.size(); ++i)
      if (STEPS[i] == setting.fixed) _step = i;
  }
}

float RenderScaleController::OnFrame(double frameSeconds) {
  // Negative, NaN or infinite times would corrupt _elapsed, so they are ignored.
  if (!_setting.automatic || !(frameSeconds >= 0) || !std::isfinite(frameSeconds)) return scale();
  if (_count < _frames.size()) _frames[_count++] = frameSeconds;
  _elapsed += frameSeconds;
  // A second of frames, or a full buffer when frames are very short.
  if (_elapsed >= 1.0 || _count == _frames.size()) Decide();
  return scale();
}

void RenderScaleController::Decide() {
  std::copy(_frames.begin(), _frames.begin() + std::ptrdiff_t(_count), _scratch.begin());
  auto mid = _scratch.begin() + std::ptrdiff_t(_count / 2);
  // The median keeps a single long hitch from lowering the scale.
  std::nth_element(_scratch.begin(), mid, _scratch.begin() + std::ptrdiff_t(_count));
  const double median = _count ? *mid : 0.0;
  _count = 0;
  _elapsed = 0;
  if (median > _budget) {
    _fastSeconds = 0;
    if (_step + 1 < STEPS.size()) ++_step;
    return;
  }
  if (_step == 0) return;
  // Frame time grows with the pixels drawn: the step up must still fit.
  const double grow = double(STEPS[_step - 1] * STEPS[_step - 1]) / double(STEPS[_step] * STEPS[_step]);
  // From 0.5 to 0.75, grow is 0.5625 / 0.25 = 2.25, so with a 16.67 ms budget the median must be
  // at most about 5.9 ms.
  if (median * grow <= 0.8 * _budget) {
    if (++_fastSeconds >= 2) {
      --_step;
      _fastSeconds = 0;
    }
  } else {
    _fastSeconds = 0;
  }
}

}  // namespace tv
