/*
 * Paints a square icon pixel by pixel from distance formulas: a stone tile with a lattice of studs
 * and a glowing line running through some of them. For each pixel it finds the distance to the
 * tile edge, the nearest stud, the line and the line's end, then blends the layers from back to
 * front. Coordinates run from 0 to 1 with v downwards, and edges are softened over about a pixel
 * on either side. Grain comes from a fixed seed and the pixel position, not from a running random
 * state.
 */
#include "IconArt.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Rng.h"

namespace tv::assetgen {
namespace {

constexpr std::uint64_t SEED = 0x1C07u;

struct Rgba {
  double r, g, b, a;
};

// Eases from 0 at e0 to 1 at e1 and is flat outside them. The two edges must differ.
double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Signed distance to a rounded square centred in the unit square.
double RoundedSquare(double x, double y, double half, double radius) {
  // The result is negative inside. With half 0.46 and radius 0.12 the centre gives -0.34 - 0.12 =
  // -0.46, its distance to the nearest side.
  const double qx = std::abs(x - 0.5) - (half - radius), qy = std::abs(y - 0.5) - (half - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double Segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The alpha of the lower layer is kept, so nothing painted later can change the outline of the
// tile.
Rgba Over(Rgba under, double r, double g, double b, double alpha) {
  return {under.r + (r - under.r) * alpha, under.g + (g - under.g) * alpha, under.b + (b - under.b) * alpha, under.a};
}

}  // namespace

std::vector<std::uint8_t> DrawIcon() {
  // Studs of the lattice, and the path of the line through them (indices).
  std::array<std::array<double, 2>, 9> studs{};
  // Index i counts along rows from the top left, with studs at 0.28, 0.50 and 0.72 on both axes.
  for (int i = 0; i < 9; ++i) studs[i] = {0.28 + 0.22 * (i % 3), 0.28 + 0.22 * (i / 3)};
  // Runs from the bottom left up, right, up, right and down, ending at the middle of the right
  // column. Neighbouring entries must be different studs, since Segment divides by the squared
  // length.
  const std::array<int, 6> path{6, 3, 4, 1, 2, 5};
  const double px = 1.0 / ICON_SIZE;

  std::vector<std::uint8_t> out(static_cast<std::size_t>(ICON_SIZE * ICON_SIZE * 4));
  for (int y = 0; y < ICON_SIZE; ++y) {
    for (int x = 0; x < ICON_SIZE; ++x) {
      const double u = (x + 0.5) * px, v = (y + 0.5) * px;
      const double tile = RoundedSquare(u, v, 0.46, 0.12);
      // Stone: a cool vertical gradient, a little grain, a lit rim.
      const double grain = HashUnit(SEED, x / 2, y / 2) - 0.5;
      const double k = 0.30 - 0.10 * v + 0.035 * grain;
      Rgba c{k * 0.85, k * 0.95, k * 1.10, 1.0 - Smooth(-px, px, tile)};
      // The rim fades in from 0.02 inside the edge, peaks at half strength 0.005 inside and is
      // gone at the edge itself.
      c = Over(c, 0.55, 0.60, 0.66, 0.5 * Smooth(-0.02, -0.005, tile) * (1.0 - Smooth(-0.005, 0.0, tile)));

      double line = 1e9;
      for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const auto& a = studs[path[i]];
        const auto& b = studs[path[i + 1]];
        line = std::min(line, Segment(u, v, a[0], a[1], b[0], b[1]));
      }
      double stud = 1e9;
      for (const auto& s : studs) stud = std::min(stud, std::hypot(u - s[0], v - s[1]));
      const auto& end = studs[path.back()];
      const double head = std::hypot(u - end[0], v - end[1]);

      // The order of these layers matters: the line has to cover the studs it passes, and the head
      // has to cover the line. At 0.035 from the line the glow is down from 0.45 to about 0.27.
      c = Over(c, 0.10, 0.55, 0.65, 0.45 * std::exp(-line * line / (2.0 * 0.035 * 0.035)));  // glow
      c = Over(c, 0.72, 0.74, 0.76, 1.0 - Smooth(0.038 - px, 0.038 + px, stud));               // studs
      c = Over(c, 0.45, 0.95, 1.00, 1.0 - Smooth(0.024 - px, 0.024 + px, line));               // the line
      c = Over(c, 0.95, 1.00, 1.00, 1.0 - Smooth(0.05 - px, 0.05 + px, head));                 // its head

      const std::size_t at = static_cast<std::size_t>((y * ICON_SIZE + x) * 4);
      const double channels[4] = {c.r, c.g, c.b, c.a};
      for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[i], 0.0, 1.0) * 255.0));
    }
  }
  return out;
}

bool WriteIconPng(const std::string& path, const std::vector<std::uint8_t>& rgba) {
  return stbi_write_png(path.c_str(), ICON_SIZE, ICON_SIZE, 4, rgba.data(), ICON_SIZE * 4) != 0;
}

}  // namespace tv::assetgen
