/*
 * Paints the tiling surface textures from procedural noise and writes images as PNG. Paint calls a
 * shading function for each pixel with u and v from 0 up to but not including 1, and the shaders
 * combine value noise, cellular distances and line strokes into a colour. The lattice lookups wrap
 * at the image edge, which is what makes the result tile. Fixed seeds make each picture
 * repeatable. The define below makes the stb header emit its function bodies, so only one source
 * file in a program may have it.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "TextureBank.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace tv::assetgen {
namespace {

constexpr std::uint64_t SEED = 0x7E47u;
constexpr double PI_D = 3.14159265358979323846;

// Channels nominally run from 0 to 1, but shaders may overshoot because Paint clamps them.
struct Rgb {
  double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

// The % operator keeps the sign of v, so -1 with period 4 gives -1 and is lifted to 3. The period
// must be positive.
long Wrap(long v, long period) {
  v %= period;
  return v < 0 ? v + period : v;
}

// Maps 0 to 0 and 1 to 1 with zero slope and curvature at both ends, so no creases show along the
// lattice lines.
double Smooth(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Value noise with `cells` lattice cells across the image, wrapping at the
// edges so the texture tiles.
double PeriodicNoise(double u, double v, int cells, std::uint64_t seed) {
  double x = u * cells, y = v * cells;
  long x0 = static_cast<long>(std::floor(x)), y0 = static_cast<long>(std::floor(y));
  double fx = Smooth(x - static_cast<double>(x0)), fy = Smooth(y - static_cast<double>(y0));
  // With 4 cells, u = 0.99 lies between columns 3 and 4, and column 4 wraps to 0, so the right
  // edge blends into the left.
  auto at = [&](long i, long j) { return HashUnit(seed, Wrap(i, cells), Wrap(j, cells)); };
  double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave doubles the cell count, which stays whole, so the sum still tiles. Dividing by the
// summed amplitudes keeps the result between 0 and 1; at least one octave is needed to avoid
// dividing zero by zero.
double Fbm(double u, double v, int cells, int octaves, std::uint64_t seed, double gain = 0.5) {
  double sum = 0.0, amp = 1.0, norm = 0.0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * PeriodicNoise(u, v, cells << o, seed + static_cast<std::uint64_t>(o) * 977);
    norm += amp;
    amp *= gain;
  }
  return sum / norm;
}

// Distances to the nearest and second-nearest feature point of a periodic
// cellular pattern (one jittered point per cell).
void Worley(double u, double v, int cells, std::uint64_t seed, double& f1, double& f2) {
  double x = u * cells, y = v * cells;
  long cx = static_cast<long>(std::floor(x)), cy = static_cast<long>(std::floor(y));
  f1 = f2 = 1e9;
  for (long j = -1; j <= 1; ++j) {
    for (long i = -1; i <= 1; ++i) {
      long gx = cx + i, gy = cy + j;
      // The hash takes the wrapped cell but the position keeps the unwrapped one, so a point from
      // the far edge appears just outside this edge at its true distance. The last arguments, 1
      // and 2, give separate x and y jitter.
      double px = static_cast<double>(gx) + HashUnit(seed, Wrap(gx, cells), Wrap(gy, cells), 1);
      double py = static_cast<double>(gy) + HashUnit(seed, Wrap(gx, cells), Wrap(gy, cells), 2);
      double d = std::hypot(px - x, py - y);
      if (d < f1) {
        // The old nearest distance must move to f2 before f1 is overwritten.
        f2 = f1;
        f1 = d;
      } else if (d < f2) {
        f2 = d;
      }
    }
  }
}

Image Paint(const std::function<Rgb(double, double)>& shade) {
  Image img;
  img.rgb.resize(static_cast<std::size_t>(img.width * img.height * 3));
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Rgb c = shade(static_cast<double>(x) / img.width, static_cast<double>(y) / img.height);
      std::size_t i = static_cast<std::size_t>((y * img.width + x) * 3);
      // Clamping comes before the cast, since a value above 255 would wrap round to a dark one.
      img.rgb[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255.0));
      img.rgb[i + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255.0));
      img.rgb[i + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255.0));
    }
  }
  return img;
}

Rgb StoneShade(double u, double v, std::uint64_t seed) {
  double base = Fbm(u, v, 4, 6, seed);
  double f1, f2;
  Worley(u, v, 6, seed + 5, f1, f2);
  // The two distances are equal on a cell border, so crack is 0 there and reaches 1 once they
  // differ by 0.08. With base 0.5, k is 0.595 inside a cell and about 0.33 on the crack line.
  double crack = std::clamp((f2 - f1) / 0.08, 0.0, 1.0);
  double speck = PeriodicNoise(u, v, 128, seed + 9);
  double k = 0.42 + 0.35 * base;
  k *= 0.55 + 0.45 * crack;
  k += (speck - 0.5) * 0.06;
  Rgb warm{0.56, 0.53, 0.49}, cool{0.47, 0.49, 0.52};
  return Scale(Mix(cool, warm, Fbm(u, v, 2, 3, seed + 3)), k / 0.5);
}

Image Stone() {
  return Paint([](double u, double v) { return StoneShade(u, v, SEED); });
}

Image Moss() {
  return Paint([](double u, double v) {
    double clumps = Fbm(u, v, 4, 5, SEED + 20);
    double fibre = Fbm(u, v, 32, 3, SEED + 21);
    // Clump noise of 0.38 or less gives no cover and 0.63 or more gives full cover. Even bare
    // spots keep 35 percent moss in the mix below.
    double cover = std::clamp((clumps - 0.38) / 0.25, 0.0, 1.0);
    Rgb dark{0.10, 0.20, 0.07}, light{0.36, 0.52, 0.16}, soil{0.22, 0.18, 0.12};
    Rgb moss = Mix(dark, light, fibre * 0.8 + 0.2 * clumps);
    return Mix(soil, moss, 0.35 + 0.65 * cover);
  });
}

Image Sand() {
  return Paint([](double u, double v) {
    double warp = Fbm(u, v, 3, 4, SEED + 40);
    // An integer number of ripples across the image keeps the tiling.
    double ripple = 0.5 + 0.5 * std::sin(2.0 * PI_D * (8.0 * v + 1.5 * warp + 0.35 * std::sin(2.0 * PI_D * u)));
    double grain = HashUnit(SEED + 41, static_cast<long>(u * TEXTURE_SIZE), static_cast<long>(v * TEXTURE_SIZE));
    double k = 0.82 + 0.1 * ripple + 0.08 * (grain - 0.5) + 0.08 * (Fbm(u, v, 8, 3, SEED + 42) - 0.5);
    return Scale(Rgb{0.86, 0.74, 0.54}, k);
  });
}

// Distance from p to segment ab.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  // Clamping t makes points beyond an end measure to that end. The tiny term avoids dividing by
  // zero when both ends coincide.
  double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy + 1e-12), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

Image Runes() {
  // A 4 x 4 grid of glyphs; each is 3 to 5 strokes between points of a 3 x 3
  // lattice inside its cell, carved into dark stone.
  constexpr int GRID = 4;
  struct Stroke {
    double ax, ay, bx, by;
  };
  std::vector<std::vector<Stroke>> glyphs(GRID * GRID);
  Rng rng(SEED + 60);
  for (auto& g : glyphs) {
    int strokes = rng.Int(3, 6);
    for (int s = 0; s < strokes; ++s) {
      int a = rng.Int(0, 9), b = rng.Int(0, 9);
      // Adding 4 modulo 9 always lands on another point, so no stroke has zero length.
      if (a == b) b = (b + 4) % 9;
      // A point number splits into column and row: 7 is column 1, row 2, at (0.5, 0.75).
      g.push_back({0.25 + 0.25 * (a % 3), 0.25 + 0.25 * (a / 3), 0.25 + 0.25 * (b % 3), 0.25 + 0.25 * (b / 3)});
    }
  }
  return Paint([&glyphs](double u, double v) {
    Rgb stone = Scale(StoneShade(u, v, SEED + 70), 0.7);
    int cx = std::min(GRID - 1, static_cast<int>(u * GRID)), cy = std::min(GRID - 1, static_cast<int>(v * GRID));
    double lx = u * GRID - cx, ly = v * GRID - cy;
    double d = 1e9;
    // Only this cell's strokes are tested. They stay between 0.25 and 0.75, and the rim adds just
    // 0.056, so a neighbour's glyph cannot reach in.
    for (const Stroke& s : glyphs[static_cast<std::size_t>(cy * GRID + cx)]) {
      d = std::min(d, SegmentDistance(lx, ly, s.ax, s.ay, s.bx, s.by));
    }
    const double width = 0.035;
    if (d < width) {
      // Carved groove with a faint glow at its floor.
      double depth = 1.0 - d / width;
      // The glow is strongest on the stroke's centre line, 0.55, and fades to none at the groove's
      // edge.
      return Mix(Scale(stone, 0.45), Rgb{0.35, 0.75, 0.85}, 0.55 * depth);
    }
    if (d < width * 1.6) return Scale(stone, 1.15);  // worn, lighter rim
    return stone;
  });
}

}  // namespace

// Pairs each name with its painting function, so no image is computed here.
std::vector<TextureAsset> TextureAssets() {
  return {{"stone.png", Stone}, {"moss.png", Moss}, {"sand.png", Sand}, {"runes.png", Runes}};
}

// Rows are packed with no padding, hence the stride of width * 3. The stb call returns 0 on
// failure, which becomes false.
bool WritePng(const std::string& path, const Image& image) {
  return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

}  // namespace tv::assetgen
