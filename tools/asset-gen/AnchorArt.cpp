/*
 * Draws small RGBA sprites by testing sample points against shapes defined by formulas, and writes
 * them as PNG files. Both drawing functions map each pixel to a square from -1 to 1 with y up,
 * take 4 x 4 samples and turn the share of hits into alpha, which smooths the edges. Anchors are
 * pure white, while the finger also mixes in a dark outline. The pixel buffers are returned to the
 * caller, and saving one is a separate call.
 */
#include "AnchorArt.h"

#include <cmath>

#include <stb/stb_image_write.h>

namespace tv::assetgen {
namespace {

constexpr double PI = 3.14159265358979323846;

// Casts a ray towards +x and flips the result at each edge it crosses. The strict comparison on
// both ends skips horizontal edges, so the division never sees a zero height, and a shared vertex
// isn't counted twice. For the triangle below and the point (0, 0), only the right edge, crossed
// at x = 0.38, flips it, so the point is inside.
bool InPolygon(double x, double y, const std::vector<std::pair<double, double>>& p) {
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if (((p[i].second > y) != (p[j].second > y)) &&
        x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
      inside = !inside;
  return inside;
}

// Ten vertices 36 degrees apart alternate between the outer and inner radius, starting straight up
// so that one tip points to the top.
std::vector<std::pair<double, double>> Star() {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 0.72 : 0.3;
    const double a = PI / 2 + i * PI / 5;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// x, y in [-1, 1], y up.
bool Inside(int shape, double x, double y) {
  switch (shape) {
    case 0: return x * x + y * y <= 0.62 * 0.62;
    case 1: return InPolygon(x, y, {{0, 0.68}, {0.66, -0.5}, {-0.66, -0.5}});
    case 2: return std::fabs(x) <= 0.55 && std::fabs(y) <= 0.55;
    case 3: return std::fabs(x) + std::fabs(y) <= 0.7;
    case 4: return (std::fabs(x) <= 0.2 && std::fabs(y) <= 0.68) || (std::fabs(y) <= 0.2 && std::fabs(x) <= 0.68);
    case 5: {
      const double r2 = x * x + y * y;
      return r2 <= 0.66 * 0.66 && r2 >= 0.36 * 0.36;
    }
    case 6: {
      // Built on first use and then kept, as this runs for every sample.
      static const auto star = Star();
      return InPolygon(x, y, star);
    }
    // Shape 7: two bars centred at y = 0.3 and -0.3, with a gap from -0.16 to 0.16.
    default: return std::fabs(x) <= 0.62 && (std::fabs(y - 0.3) <= 0.14 || std::fabs(y + 0.3) <= 0.14);
  }
}

}  // namespace

std::vector<std::uint8_t> DrawAnchor(int line) {
  const int shape = ((line - 1) % ANCHOR_SHAPES + ANCHOR_SHAPES) % ANCHOR_SHAPES;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(ANCHOR_SIZE) * ANCHOR_SIZE * 4, 0);
  constexpr int SS = 4;
  for (int py = 0; py < ANCHOR_SIZE; ++py)
    for (int px = 0; px < ANCHOR_SIZE; ++px) {
      int hits = 0;
      for (int sy = 0; sy < SS; ++sy)
        for (int sx = 0; sx < SS; ++sx) {
          const double x = ((px + (sx + 0.5) / SS) / ANCHOR_SIZE) * 2 - 1;
          // Rows run downwards, so y is flipped to make the top row positive.
          const double y = 1 - ((py + (sy + 0.5) / SS) / ANCHOR_SIZE) * 2;
          hits += Inside(shape, x, y) ? 1 : 0;
        }
      std::uint8_t* p = &rgba[(static_cast<size_t>(py) * ANCHOR_SIZE + px) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(hits * 255 / (SS * SS));
    }
  return rgba;
}

namespace {

// A fingertip of half-width r: a round tip centred at (0, 0.2) over a shaft to the bottom edge.
bool InFinger(double x, double y, double r) {
  const double dy = y - 0.2;
  return x * x + dy * dy <= r * r || (std::fabs(x) <= r && y <= 0.2);
}

}  // namespace

std::vector<std::uint8_t> DrawFinger() {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(ANCHOR_SIZE) * ANCHOR_SIZE * 4, 0);
  constexpr int SS = 4;
  for (int py = 0; py < ANCHOR_SIZE; ++py)
    for (int px = 0; px < ANCHOR_SIZE; ++px) {
      int fill = 0, edge = 0;
      for (int sy = 0; sy < SS; ++sy)
        for (int sx = 0; sx < SS; ++sx) {
          const double x = ((px + (sx + 0.5) / SS) / ANCHOR_SIZE) * 2 - 1;
          const double y = 1 - ((py + (sy + 0.5) / SS) / ANCHOR_SIZE) * 2;
          // The wide finger contains the narrow one, so the fill must be tested first; only the
          // rim between 0.3 and 0.38 is left as edge.
          if (InFinger(x, y, 0.3))
            ++fill;
          else if (InFinger(x, y, 0.38))
            ++edge;
        }
      const int all = fill + edge;
      std::uint8_t* p = &rgba[(static_cast<size_t>(py) * ANCHOR_SIZE + px) * 4];
      // The grey averages covered samples only, so empty ones lower alpha without darkening the
      // colour. Four fill and four edge samples give grey 147 and alpha 127.
      const int grey = all == 0 ? 0 : (fill * 255 + edge * 40) / all;
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey);
      p[3] = static_cast<std::uint8_t>(all * 255 / (SS * SS));
    }
  return rgba;
}

std::string AnchorFile(int line) { return "anchor_" + std::to_string(line) + ".png"; }

// The buffer must hold ANCHOR_SIZE rows of ANCHOR_SIZE * 4 bytes with no padding. Returns false if
// the write fails.
bool WriteAnchorPng(const std::string& path, const std::vector<std::uint8_t>& rgba) {
  return stbi_write_png(path.c_str(), ANCHOR_SIZE, ANCHOR_SIZE, 4, rgba.data(), ANCHOR_SIZE * 4) != 0;
}

}  // namespace tv::assetgen
