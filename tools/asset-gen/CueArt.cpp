/*
 * Paints the puzzle cue pictures from functions that classify a point as empty, dark outline or
 * white fill. One renderer samples such a function across the sprite and turns the counts into
 * grey and alpha, so each picture only supplies its own geometry. Symbols and marks pass through
 * an outlining step, patterns are plain fill, and the pressed frame classifies its bands directly.
 * The final list calls each drawing function and pairs the results with file names.
 */
#include "CueArt.h"

#include <cmath>
#include <functional>

#include "AnchorArt.h"

namespace tv::assetgen {
namespace {

// A sample: 0 nothing, 1 dark outline, 2 white fill.
using Sampler = std::function<int(double x, double y)>;

// x, y in [-1, 1], y up; 4 x 4 samples a pixel; fill white, outline dark.
std::vector<std::uint8_t> Render(const Sampler& sample) {
  // The buffer starts at zero and uses the anchor sprites' size, so the anchor PNG writer's layout
  // fits these pictures too.
  std::vector<std::uint8_t> rgba(static_cast<size_t>(ANCHOR_SIZE) * ANCHOR_SIZE * 4, 0);
  constexpr int SS = 4;
  for (int py = 0; py < ANCHOR_SIZE; ++py)
    for (int px = 0; px < ANCHOR_SIZE; ++px) {
      int fill = 0, edge = 0;
      for (int sy = 0; sy < SS; ++sy)
        for (int sx = 0; sx < SS; ++sx) {
          const double x = ((px + (sx + 0.5) / SS) / ANCHOR_SIZE) * 2 - 1;
          const double y = 1 - ((py + (sy + 0.5) / SS) / ANCHOR_SIZE) * 2;
          const int s = sample(x, y);
          fill += s == 2 ? 1 : 0;
          edge += s == 1 ? 1 : 0;
        }
      const int all = fill + edge;
      std::uint8_t* p = &rgba[(static_cast<size_t>(py) * ANCHOR_SIZE + px) * 4];
      // Averages over covered samples only, with a guard for pixels that have none. Four fill and
      // four edge samples give grey 142 and alpha 127, so a soft border fades out instead of
      // turning darker.
      const int grey = all == 0 ? 0 : (fill * 255 + edge * 30) / all;
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey);
      p[3] = static_cast<std::uint8_t>(all * 255 / (SS * SS));
    }
  return rgba;
}

// Even-odd test with a ray towards +x. Edges whose ends lie on the same side of y are skipped
// first, which also keeps the division away from horizontal edges.
bool InPolygon(double x, double y, const std::vector<std::pair<double, double>>& p) {
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if (((p[i].second > y) != (p[j].second > y)) &&
        x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
      inside = !inside;
  return inside;
}

// The symbols' shapes, a little smaller than the anchor sprites' so the
// outline fits: x, y in [-1, 1].
bool InSymbol(int shape, double x, double y) {
  constexpr double PI = 3.14159265358979323846;
  // Shape numbers 0 to 6 have their own case, and 7 falls to the two bars in the default.
  switch (shape) {
    case 0: return x * x + y * y <= 0.55 * 0.55;
    case 1: return InPolygon(x, y, {{0, 0.6}, {0.6, -0.45}, {-0.6, -0.45}});
    case 2: return std::fabs(x) <= 0.48 && std::fabs(y) <= 0.48;
    case 3: return std::fabs(x) + std::fabs(y) <= 0.62;
    case 4: return (std::fabs(x) <= 0.17 && std::fabs(y) <= 0.6) || (std::fabs(y) <= 0.17 && std::fabs(x) <= 0.6);
    case 5: {
      const double r2 = x * x + y * y;
      return r2 <= 0.58 * 0.58 && r2 >= 0.3 * 0.3;
    }
    case 6: {
      std::vector<std::pair<double, double>> star;
      for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 0.64 : 0.27;
        const double a = PI / 2 + i * PI / 5;
        star.push_back({r * std::cos(a), r * std::sin(a)});
      }
      return InPolygon(x, y, star);
    }
    default: return std::fabs(x) <= 0.55 && (std::fabs(y - 0.27) <= 0.12 || std::fabs(y + 0.27) <= 0.12);
  }
}

// An outline band `w` wide around a shape given by `inside`.
int Outlined(const std::function<bool(double, double)>& inside, double x, double y, double w) {
  // Fill wins over outline. A point outside is outline if one of eight probes at distance w lands
  // inside. For the circle of radius 0.55 with w = 0.12, the point (0.6, 0) has a probe at 0.48
  // and becomes outline, while (0.7, 0) only reaches 0.58 and stays empty.
  if (inside(x, y)) return 2;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979323846 / 4;
    if (inside(x + w * std::cos(a), y + w * std::sin(a))) return 1;
  }
  return 0;
}

// Pattern kind k along the x axis (u along, v across, both in [-1, 1]).
bool InPattern(int kind, double u, double v) {
  switch (kind) {
    case 0: return std::fabs(u) <= 0.55 && std::fabs(v) <= 0.2;  // one dash a cell
    case 1: {                                                       // two dots
      // Taking the absolute value of u folds the cell in half, so one dot centred at 0.5 also
      // appears at -0.5. The rings and small crosses use the same fold.
      const double du = std::fabs(u) - 0.5;
      return du * du + v * v <= 0.22 * 0.22;
    }
    // With no limit on u the lines reach both ends of the cell and join up with the next one.
    case 2: return std::fabs(std::fabs(v) - 0.4) <= 0.1;  // double line
    case 3: {                                             // zigzag
      const double phase = std::fmod(u + 1.0, 1.0);       // two teeth a cell
      // The centre line climbs from -0.45 to 0.45 over half a tooth and falls back over the other
      // half. It is at -0.45 for u = -1, 0 and 1, so neighbouring cells meet without a step.
      const double centre = (phase < 0.5 ? phase * 4 - 1 : 3 - phase * 4) * 0.45;
      return std::fabs(v - centre) <= 0.14;
    }
    // The remainder repeats every 0.5, which puts four rungs at u = -0.75, -0.25, 0.25 and 0.75.
    case 4: return std::fabs(v) <= 0.55 && std::fabs(std::fmod(u + 1.0, 0.5) - 0.25) <= 0.07;  // ladder rungs
    case 5: {  // two rings
      const double du = std::fabs(u) - 0.5;
      const double r2 = du * du + v * v;
      return r2 <= 0.36 * 0.36 && r2 >= 0.2 * 0.2;
    }
    case 6: {  // checks: two rows of squares, offset
      // Columns are half a unit wide and the sign of v picks the row. At u = -0.9 the column is 0,
      // so the lower row is filled and the upper one empty.
      const int cu = static_cast<int>(std::floor((u + 1.0) * 2)), cv = v >= 0 ? 1 : 0;
      return std::fabs(v) <= 0.5 && (cu + cv) % 2 == 0;
    }
    default: {  // two small crosses
      const double du = std::fabs(u) - 0.5;
      return std::fabs(du) <= 0.3 && std::fabs(v) <= 0.3 && (std::fabs(du - v) <= 0.1 || std::fabs(du + v) <= 0.1);
    }
  }
}

int Kind(int line) { return ((line - 1) % CUE_KINDS + CUE_KINDS) % CUE_KINDS; }

}  // namespace

std::vector<std::uint8_t> DrawCueSymbol(int line) {
  const int shape = Kind(line);
  return Render([shape](double x, double y) {
    return Outlined([shape](double a, double b) { return InSymbol(shape, a, b); }, x, y, 0.12);
  });
}

std::vector<std::uint8_t> DrawCuePattern(int line, bool vertical) {
  const int kind = Kind(line);
  return Render([kind, vertical](double x, double y) {
    // Swapping the axes turns the pattern to run up and down, so each kind needs only one
    // definition.
    const double u = vertical ? y : x, v = vertical ? x : y;
    return InPattern(kind, u, v) ? 2 : 0;
  });
}

std::vector<std::uint8_t> DrawCuePressed() {
  // A frame around the stone, thicker at the top and left (the stone sits
  // lower than its rim): reads as sunk without colour.
  return Render([](double x, double y) {
    // The larger of the two distances makes the bands square: clear beyond 0.97, then white down
    // to 0.84.
    const double outer = std::fmax(std::fabs(x), std::fabs(y));
    if (outer > 0.97) return 0;
    if (outer > 0.84) return 2;
    // Only the top and left have this dark strip. The point (0, 0.7) is dark, while (0, -0.7)
    // falls through to empty.
    if ((y > 0.62 && y <= 0.84 && std::fabs(x) <= 0.84) || (x < -0.62 && x >= -0.84 && std::fabs(y) <= 0.84)) return 1;
    return 0;
  });
}

std::vector<std::uint8_t> DrawCueMark(bool tick) {
  // Tests the distance to the nearest point of a segment. Clamping t to 0 .. 1 keeps that point
  // between the ends and gives the stroke round caps. The ends must differ, since the squared
  // length is the divisor.
  auto nearSegment = [](double x, double y, double ax, double ay, double bx, double by, double w) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py <= w * w;
  };
  return Render([tick, nearSegment](double x, double y) {
    auto mark = [tick, nearSegment](double a, double b) {
      // Both strokes share the corner (-0.15, -0.45), so their round caps close the joint of the
      // tick.
      if (tick) return nearSegment(a, b, -0.55, 0.0, -0.15, -0.45, 0.13) || nearSegment(a, b, -0.15, -0.45, 0.6, 0.5, 0.13);
      return nearSegment(a, b, -0.5, -0.5, 0.5, 0.5, 0.13) || nearSegment(a, b, -0.5, 0.5, 0.5, -0.5, 0.13);
    };
    return Outlined(mark, x, y, 0.1);
  });
}

// Returns 27 pictures: a symbol and two patterns for each of the 8 kinds, then the three single
// cues. All of them are held in memory at once.
std::vector<CueFile> CueFiles() {
  std::vector<CueFile> files;
  for (int line = 1; line <= CUE_KINDS; ++line) {
    const std::string n = std::to_string(line);
    files.push_back({"cue_symbol_" + n + ".png", DrawCueSymbol(line)});
    files.push_back({"cue_pattern_" + n + "_h.png", DrawCuePattern(line, false)});
    files.push_back({"cue_pattern_" + n + "_v.png", DrawCuePattern(line, true)});
  }
  files.push_back({"cue_pressed.png", DrawCuePressed()});
  files.push_back({"cue_tick.png", DrawCueMark(true)});
  files.push_back({"cue_cross.png", DrawCueMark(false)});
  return files;
}

}  // namespace tv::assetgen
