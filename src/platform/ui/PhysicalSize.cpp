/*
 * Divides the reference long side by the longer pixel side, so 1280x720 and 720x1280 both give
 * 0.10375 mm.
 */
#include "platform/ui/PhysicalSize.h"

#include <algorithm>

namespace tv::physical_size {

float MmPerPixel(int width, int height) {
  const int longSide = std::max(width, height);
  return longSide > 0 ? REFERENCE_LONG_SIDE_MM / static_cast<float>(longSide) : 0.0f;
}

}  // namespace tv::physical_size
