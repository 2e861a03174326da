/*
 * Converts colours between RGB and hue, saturation and value, and parses hex text. The two
 * conversions split the hue circle into six sectors, and which channel is largest and which
 * smallest decides the sector.
 */
#include "platform/math/Color.h"

#include <algorithm>
#include <cmath>

namespace tv {

Color Color::HSVToRGB(float h, float s, float v) {
  h = Repeat(h, 1.0f);
  s = Clamp01(s);
  v = Clamp01(v);
  float h6 = h * 6.0f;
  int sector = static_cast<int>(std::floor(h6));
  // An h6 of exactly 6 lands in sector 5 with f = 1, which gives {v, p, p}, the same red as hue 0.
  if (sector > 5) sector = 5;
  if (sector < 0) sector = 0;
  float f = h6 - static_cast<float>(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
  float mx = std::max({c.r, c.g, c.b});
  float mn = std::min({c.r, c.g, c.b});
  float d = mx - mn;
  v = mx;
  s = mx > 0.0f ? d / mx : 0.0f;
  if (d <= 0.0f) {
    h = 0.0f;
    return;
  }
  float hh;
  if (mx == c.r) hh = (c.g - c.b) / d;
  else if (mx == c.g) hh = 2.0f + (c.b - c.r) / d;
  else hh = 4.0f + (c.r - c.g) / d;
  // Hues just below red come out negative and must wrap: (1, 0, 0.5) gives hh = -0.5, so h is
  // about 0.917.
  h = Repeat(hh / 6.0f, 1.0f);
}

namespace {
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::FromHex(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  float ch[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    int hi = HexDigit(text[i * 2]);
    int lo = HexDigit(text[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, or about 0.502.
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

}  // namespace tv
