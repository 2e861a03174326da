/*
 * Compares two images byte by byte and judges them by the share of pixels that differ too much.
 * Invalid or differently sized inputs return early with a reason and the pessimistic defaults;
 * otherwise one pass gathers all the statistics.
 */
#include "platform/render/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

namespace tv {

ImageCompareResult CompareImages(const Image& a, const Image& b, int perPixelTolerance, double maxBadFraction) {
  ImageCompareResult r;
  if (!a.Valid() || !b.Valid()) {
    r.reason = "invalid image";
    return r;
  }
  if (a.width != b.width || a.height != b.height) {
    r.reason = "size differs: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    return r;
  }
  const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
  std::size_t bad = 0;
  int maxDiff = 0;
  double sum = 0;
  for (std::size_t p = 0; p < pixels; ++p) {
    int pixelMax = 0;
    for (int c = 0; c < 4; ++c) {
      const int d = std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c]));
      pixelMax = std::max(pixelMax, d);
      sum += d;
    }
    maxDiff = std::max(maxDiff, pixelMax);
    if (pixelMax > perPixelTolerance) ++bad;
  }
  // Valid() ensures at least one pixel, so this never divides by zero. The limit is inclusive: 50
  // bad pixels of 10000 give 0.005 and still match at 0.005.
  r.badFraction = double(bad) / double(pixels);
  r.maxChannelDiff = maxDiff;
  r.meanAbsDiff = sum / double(pixels * 4);
  r.match = r.badFraction <= maxBadFraction;
  return r;
}

}  // namespace tv
