/*
 * Turns UTF-8 text into positioned glyph quads in three stages. Parse decodes the text and
 * resolves tags, so each char carries its own size and colour; LayoutText then measures chars with
 * Advance and splits them into lines; a final loop emits the vertices once the total height is
 * known. That loop repeats Advance's rules for kerning, tabs and missing glyphs, and the two must
 * stay in step or aligned text will drift from its measured width.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tv {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// These are the places where a line may wrap. The no-break space U+00A0 is not among them, so it
// holds words together.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Tries to read a rich-text tag at text[pos] == '<'; on success updates the
// stacks and moves pos past '>'.
bool ParseTag(std::string_view text, std::size_t& pos, TextLayout& out, const TextSettings& settings) {
  // Each failing path returns before touching pos or the stacks, so Parse can read the '<' again
  // as plain text.
  const std::size_t close = text.find('>', pos);
  if (close == std::string_view::npos) return false;
  const std::string_view tag = text.substr(pos + 1, close - pos - 1);
  auto done = [&] {
    pos = close + 1;
    return true;
  };
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") return done();
  if (tag == "/size") {
    // The bottom entry is the value from the settings and stays, so a surplus closer has no effect
    // and back() in Parse is always valid.
    if (out.sizeStack.size() > 1) out.sizeStack.pop_back();
    return done();
  }
  if (tag == "/color") {
    if (out.colorStack.size() > 1) out.colorStack.pop_back();
    return done();
  }
  if (tag.starts_with("size=")) {
    std::string_view v = tag.substr(5);
    if (v.ends_with("px")) v.remove_suffix(2);
    float size = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The whole value must be a number: "size=12abc" is not a tag and shows as text.
    if (ec != std::errc{} || end != v.data() + v.size() || !(size > 0) || !std::isfinite(size)) return false;
    out.sizeStack.push_back(std::min(size, 4096.0f));
    return done();
  }
  if (tag.starts_with("color=")) {
    std::string_view v = tag.substr(6);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty() || v.front() != '#') return false;
    Color c;
    if (!Color::FromHex(v, c)) return false;
    // Scaling by the base alpha lets a fade of the whole text reach coloured runs too: 0.5 in the
    // tag and 0.5 in the settings give 0.25.
    c.a *= settings.color.a;
    out.colorStack.push_back(c);
    return done();
  }
  return false;
}

void Parse(std::string_view text, const TextSettings& settings, TextLayout& out) {
  out.chars.clear();
  out.sizeStack.clear();
  out.colorStack.clear();
  out.sizeStack.push_back(settings.size);
  out.colorStack.push_back(settings.color);
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (settings.richText && text[pos] == '<' && ParseTag(text, pos, out, settings)) continue;
    const char32_t cp = DecodeUtf8(text, pos);
    // Dropping '\r' makes "\r\n" a single line break.
    if (cp == U'\r') continue;
    out.chars.push_back({cp, out.sizeStack.back(), out.colorStack.back()});
  }
}

// Width a char adds after prev, which is null at a line start. Kerning applies only between chars
// of equal size, a tab counts as four spaces, and a missing glyph adds no advance.
float Advance(Font& font, const TextLayout::Char& c, const TextLayout::Char* prev) {
  const GlyphInfo* g = font.Glyph(IsSpace(c.codepoint) ? U' ' : c.codepoint, c.size);
  float a = g ? g->advance : 0.0f;
  if (c.codepoint == U'\t') a *= 4;
  if (prev && prev->size == c.size) a += font.Kerning(prev->codepoint, c.codepoint, c.size);
  return a;
}

}  // namespace

// Needs pos < s.size(). The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC, and pos moves by 3.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++pos;
    return REPLACEMENT;
  }
  // A sequence cut off by the end of the text. Skipping only the lead byte lets the bytes after it
  // be decoded on their own.
  if (pos + std::size_t(len) > s.size()) {
    ++pos;
    return REPLACEMENT;
  }
  for (int i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + std::size_t(i));
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return REPLACEMENT;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t MIN_FOR_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80), values past
  // the Unicode range, and surrogates.
  if (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return REPLACEMENT;
  }
  pos += std::size_t(len);
  return cp;
}

void LayoutText(Font& font, std::string_view utf8, const TextSettings& settings, TextLayout& out) {
  out.vertices.clear();
  out.lines.clear();
  out.width = 0;
  out.height = 0;
  // The results are already cleared, so an invalid font yields no vertices or lines.
  if (!font.Valid()) return;
  Parse(utf8, settings, out);

  const auto& chars = out.chars;
  const std::uint32_t n = std::uint32_t(chars.size());
  const bool wrap = settings.wrap && settings.rectWidth > 0;

  // Line breaking. A line is [begin, end) of chars; `next` is where the following line starts.
  std::uint32_t begin = 0;
  // The test is <= so that empty text still gives one line and a trailing '\n' gives an empty last
  // one. A next of n + 1 means that no line follows.
  while (begin <= n) {
    float width = 0;  // of chars [begin, i)
    std::uint32_t lastSpace = UINT32_MAX;
    std::uint32_t i = begin;
    std::uint32_t end = n, next = n + 1;
    for (; i < n; ++i) {
      const auto& c = chars[i];
      if (c.codepoint == U'\n') {
        end = i;
        next = i + 1;
        break;
      }
      const float a = Advance(font, c, i > begin ? &chars[i - 1] : nullptr);
      // A space never triggers a wrap itself; it may hang past the edge.
      if (IsSpace(c.codepoint)) {
        lastSpace = i;
      } else if (wrap && i > begin && width + a > settings.rectWidth) {
        // With rectWidth 50 and 10 per char, "aaa bbb" overflows at i = 5; lastSpace is 3, so the
        // line is [0,3) and the next starts at 4. Without a usable space the break falls before
        // char i. Since i > begin here, each line keeps at least one char and the loop advances
        // even in a very narrow rect.
        if (lastSpace != UINT32_MAX && lastSpace > begin) {
          end = lastSpace;
          next = lastSpace + 1;
        } else {
          end = i;
          next = i;
        }
        break;
      }
      width += a;
    }
    if (i >= n) {
      end = n;
      next = n + 1;
    }
    // Trailing spaces do not count for alignment.
    std::uint32_t trimmed = end;
    while (trimmed > begin && IsSpace(chars[trimmed - 1].codepoint)) --trimmed;
    float w = 0;
    float maxSize = 0;
    for (std::uint32_t k = begin; k < trimmed; ++k) {
      // Measured again, because the running width may include chars after the chosen break.
      w += Advance(font, chars[k], k > begin ? &chars[k - 1] : nullptr);
    }
    for (std::uint32_t k = begin; k < end; ++k) maxSize = std::max(maxSize, chars[k].size);
    // An empty line takes its height from its own '\n', or from the last char at the end of the
    // text, or from the settings when there is no text.
    if (maxSize == 0) maxSize = begin < n ? chars[begin].size : (n > 0 ? chars[n - 1].size : settings.size);
    TextLine line;
    line.firstGlyph = begin;
    line.glyphCount = end - begin;
    line.width = w;
    line.height = font.LineHeight(maxSize) * settings.lineSpacing;
    line.baseline = font.Ascent(maxSize);  // offset from the line top for now
    out.lines.push_back(line);
    out.width = std::max(out.width, w);
    out.height += line.height;
    if (next > n) break;
    begin = next;
  }

  // For a 200 by 100 rect with pivot 0.5, left is -100 and top is 50.
  const float rectLeft = -settings.pivot.x * settings.rectWidth;
  const float rectTop = (1.0f - settings.pivot.y) * settings.rectHeight;
  float top = rectTop;
  // In that rect, text 40 high starts at 50 - 30 = 20 and ends at -20.
  if (settings.alignV == TextAlignV::Middle) top = rectTop - (settings.rectHeight - out.height) * 0.5f;
  if (settings.alignV == TextAlignV::Bottom) top = rectTop - settings.rectHeight + out.height;

  // An upper bound, as spaces and glyphs without a bitmap emit nothing.
  out.vertices.reserve(std::size_t(n) * 4);
  for (TextLine& line : out.lines) {
    float x = rectLeft;
    if (settings.alignH == TextAlignH::Center) x += (settings.rectWidth - line.width) * 0.5f;
    if (settings.alignH == TextAlignH::Right) x += settings.rectWidth - line.width;
    line.left = x;
    // Turns the ascent stored above into a y relative to the pivot.
    line.baseline = top - line.baseline;
    for (std::uint32_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
      const auto& c = chars[k];
      const TextLayout::Char* prev = k > line.firstGlyph ? &chars[k - 1] : nullptr;
      if (prev && prev->size == c.size) x += font.Kerning(prev->codepoint, c.codepoint, c.size);
      const GlyphInfo* g = font.Glyph(IsSpace(c.codepoint) ? U' ' : c.codepoint, c.size);
      if (!g) continue;
      if (g->hasBitmap && !IsSpace(c.codepoint)) {
        const float x0 = x + g->x0, x1 = x + g->x1;
        const float y0 = line.baseline + g->y0, y1 = line.baseline + g->y1;
        // y points up, so v0 goes with the upper edge y1.
        out.vertices.push_back({{x0, y1, 0}, {g->u0, g->v0}, c.color});
        out.vertices.push_back({{x1, y1, 0}, {g->u1, g->v0}, c.color});
        out.vertices.push_back({{x1, y0, 0}, {g->u1, g->v1}, c.color});
        out.vertices.push_back({{x0, y0, 0}, {g->u0, g->v1}, c.color});
      }
      x += c.codepoint == U'\t' ? g->advance * 4 : g->advance;
    }
    // Uses this line's own height, so lines with mixed sizes stack without overlap in their line
    // boxes.
    top -= line.height;
  }
}

}  // namespace tv
