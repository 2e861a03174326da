#pragma once
// Tolerant image comparison for golden screenshot tests: software rasterisers
// differ by a few levels at edges, so a pixel is "bad" only when one channel
// differs by more than `perPixelTolerance`, and images match when the share of
// bad pixels is at most `maxBadFraction`.
#include <string>

#include "platform/render/Image.h"

namespace tv {

struct ImageCompareResult {
  bool match = false;
  double badFraction = 1.0;  // bad pixels / all pixels
  int maxChannelDiff = 255;  // largest single-channel difference seen
  double meanAbsDiff = 255;  // mean over all channels
  std::string reason;        // empty when the sizes agree
};

ImageCompareResult CompareImages(const Image& a, const Image& b, int perPixelTolerance, double maxBadFraction);

}  // namespace tv
