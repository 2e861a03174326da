/*
 * Evaluates a colour gradient in one scan over unsorted keys, finding the nearest key on each side
 * of t and blending between them.
 */
#include "platform/graphics/Gradient.h"

#include <cmath>

namespace tv {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (std::isnan(t)) t = 0;
  const GradientKey* below = nullptr;
  const GradientKey* above = nullptr;
  for (const auto& k : keys) {
    if (k.time <= t && (!below || k.time >= below->time)) below = &k;
    if (k.time >= t && (!above || k.time < above->time)) above = &k;
  }
  if (!below) return above->color;
  if (!above) return below->color;
  const float span = above->time - below->time;
  // t lies exactly on a key; of several at that time the last listed wins.
  if (span <= 0) return below->color;
  return Color::Lerp(below->color, above->color, (t - below->time) / span);
}

}  // namespace tv
