// image-compare: compares a screenshot with a reference image.
//   image-compare ACTUAL EXPECTED [--tolerance N] [--max-bad FRACTION] [--diff FILE]
// A pixel is bad when one channel differs by more than N (default 12, room
// for rasteriser noise at edges); the images match when at most FRACTION of
// the pixels are bad (default 0.01). `--tolerance 0 --max-bad 0` asks for
// identical images. --diff writes a PNG with the bad pixels in red over a
// dimmed copy of EXPECTED, for a person to look at.
// Exit codes: 0 match, 1 differ, 2 bad arguments or an unreadable image.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Log.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCompare.h"

namespace {

struct Args {
  std::string actual, expected, diff;
  int tolerance = 12;
  double maxBad = 0.01;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--tolerance" && hasValue) {
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < 0 || v > 255) return false;
      a.tolerance = static_cast<int>(v);
    } else if (arg == "--max-bad" && hasValue) {
      char* end = nullptr;
      const double v = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(v >= 0.0 && v <= 1.0)) return false;
      a.maxBad = v;
    } else if (arg == "--diff" && hasValue) {
      a.diff = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && positional < 2) {
      (positional++ == 0 ? a.actual : a.expected) = arg;
    } else {
      return false;
    }
  }
  return positional == 2;
}

void WriteDiff(const std::string& path, const tv::Image& actual, const tv::Image& expected, int tolerance) {
  std::vector<std::uint8_t> out(expected.rgba.size());
  for (std::size_t p = 0; p + 3 < out.size(); p += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(actual.rgba[p + c]) - int(expected.rgba[p + c])));
    const bool bad = worst > tolerance;
    for (int c = 0; c < 3; ++c) out[p + c] = bad ? (c == 0 ? 255 : 0) : std::uint8_t(expected.rgba[p + c] / 3);
    out[p + 3] = 255;
  }
  if (tv::WritePng(path, expected.width, expected.height, out)) tv::LogInfo("image-compare: diff written to ", path);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!ParseArgs(argc, argv, a)) {
    std::fprintf(stderr,
                 "usage: image-compare ACTUAL EXPECTED [--tolerance 0..255] [--max-bad 0..1] [--diff FILE]\n");
    return 2;
  }
  const tv::Result<tv::Image> actual = tv::LoadImageFile(a.actual);
  if (!actual) {
    tv::LogError("image-compare: cannot read ", a.actual, ": ", actual.error());
    return 2;
  }
  const tv::Result<tv::Image> expected = tv::LoadImageFile(a.expected);
  if (!expected) {
    tv::LogError("image-compare: cannot read ", a.expected, ": ", expected.error());
    return 2;
  }
  const tv::ImageCompareResult r = tv::CompareImages(actual.value(), expected.value(), a.tolerance, a.maxBad);
  tv::LogInfo("image-compare: ", a.actual, " vs ", a.expected, ": bad fraction ", r.badFraction,
              " (allowed ", a.maxBad, "), max channel diff ", r.maxChannelDiff, " (tolerance ", a.tolerance,
              "), mean diff ", r.meanAbsDiff, r.reason.empty() ? "" : ", ", r.reason);
  if (!a.diff.empty() && r.reason.empty()) WriteDiff(a.diff, actual.value(), expected.value(), a.tolerance);
  return r.match ? 0 : 1;
}
