/*
 * Keeps a sliding window of frame times with a running sum, so the mean needs no walk through the
 * window.
 */
#include "gui/FPS.h"

#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/engine/Time.h"

namespace tv {

float FPS::Rate() const {
  if (dTimes.empty() || _sum <= 0.0) return 0.0f;
  return static_cast<float>(static_cast<double>(dTimes.size()) / _sum);
}

void FPS::Update() {
  const int keep = sampleCount > 0 ? sampleCount : 1;
  // Trims to keep - 1 before the push: 120 held at sampleCount 120 drop one, a lowered sampleCount
  // sheds several.
  while (static_cast<int>(dTimes.size()) >= keep) {
    _sum -= dTimes.front();
    dTimes.pop_front();
  }
  dTimes.push_back(Time::deltaTime);
  _sum += Time::deltaTime;
  Text* text = fpsText.Get();
  if (!text) {
    if (!_warned) LogWarning("FPS: fpsText is unset; the rate is not shown");
    _warned = true;
    return;
  }
  std::string shown = std::to_string(static_cast<long>(std::lround(Rate())));
  if (text->text != shown) text->text = std::move(shown);
}

}  // namespace tv
