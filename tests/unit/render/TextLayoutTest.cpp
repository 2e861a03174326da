/*
 * Exercises the path from UTF-8 bytes to glyph quads: decoding, line breaking, alignment, rich
 * text tags, and the font atlas with its upload to the device. Most tests lay out a short text
 * with LayoutText and inspect the vertices and lines it leaves in the layout. Expected widths and
 * heights are measured from the font itself, so no pixel values are written down. The font tests
 * at the end capture the log while a Font is constructed and check what it falls back to.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/backend/null/NullRenderDevice.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

// The advance is the number of bytes consumed, which for malformed input is one whatever the
// length of the bad sequence.
struct Utf8Case {
  const char* name;
  std::string bytes;
  char32_t codepoint;
  std::size_t advance;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, OneCodePoint) {
  const Utf8Case& c = GetParam();
  std::size_t pos = 0;
  // The position is moved by the call. Bad input yields U+FFFD and skips a single byte, so
  // decoding can pick up again at the next one: the truncated E2 82 advances by 1, not 2.
  EXPECT_EQ(DecodeUtf8(c.bytes, pos), c.codepoint);
  EXPECT_EQ(pos, c.advance);
}

// A two-byte example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Well-formed bit patterns can still be
// refused: C0 80 would spell U+0000 in more bytes than it needs, and ED A0 80 would be the
// surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(Utf8Case{"ascii", "A", U'A', 1}, Utf8Case{"two_bytes", "\xc3\xa9", 0xE9, 2},
                      Utf8Case{"three_bytes", "\xe2\x82\xac", 0x20AC, 3},
                      Utf8Case{"four_bytes", "\xf0\x9f\x98\x80", 0x1F600, 4},
                      Utf8Case{"lone_continuation", "\x80x", 0xFFFD, 1},
                      Utf8Case{"truncated", "\xe2\x82", 0xFFFD, 1},
                      Utf8Case{"overlong", "\xc0\x80", 0xFFFD, 1},
                      Utf8Case{"surrogate", "\xed\xa0\x80", 0xFFFD, 1},
                      Utf8Case{"bad_continuation", "\xc3(", 0xFFFD, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class TextLayoutTest : public ::testing::Test {
 protected:
  // One font serves every test of this fixture, and its atlas keeps the glyphs of earlier tests. A
  // test that counts uploads therefore needs a Font of its own.
  static Font& SharedFont() {
    static Font font;
    return font;
  }
  TextSettings Box(float w, float h) {
    TextSettings s;
    s.size = 32;
    s.rectWidth = w;
    s.rectHeight = h;
    return s;
  }
  // Width of a single line of plain text at the settings' size.
  float LineWidth(const std::string& text, float size = 32) {
    TextSettings s;
    s.size = size;
    // Without wrapping the default rectangle can't split the text, so the layout's width is that
    // of the one line.
    s.wrap = false;
    TextLayout l;
    LayoutText(SharedFont(), text, s, l);
    return l.width;
  }
  Font& font = SharedFont();
  TextLayout layout;
};

TEST_F(TextLayoutTest, DefaultFontLoads) { ASSERT_TRUE(font.Valid()) << "DejaVu Sans is a build dependency"; }

TEST_F(TextLayoutTest, OneQuadPerVisibleGlyph) {
  const struct {
    const char* text;
    // Quads follow visible code points, not bytes: the third text has nine bytes and six quads.
    // Spaces and newlines produce none, and each quad has four vertices.
    std::size_t quads;
  } cases[] = {{"Tovrin", 6}, {"a b", 2}, {"h\xc3\xa9llo\xe2\x82\xac", 6}, {"", 0}, {"   ", 0}, {"a\nb", 2}};
  for (const auto& c : cases) {
    LayoutText(font, c.text, Box(1000, 100), layout);
    EXPECT_EQ(layout.vertices.size(), c.quads * 4) << c.text;
  }
}

TEST_F(TextLayoutTest, MultiByteGlyphsGetTheirOwnShapes) {
  LayoutText(font, "e\xc3\xa9", Box(1000, 100), layout);
  ASSERT_EQ(layout.vertices.size(), 8u);
  // The accented letter is taller than the plain one and sits elsewhere in the atlas.
  const float plainTop = layout.vertices[0].position.y, accentTop = layout.vertices[4].position.y;
  // The y axis points up, so the larger value is the higher edge. Indices 0 and 4 are the same
  // corner of the first and second quad.
  EXPECT_GT(accentTop, plainTop);
  EXPECT_NE(layout.vertices[0].uv.x, layout.vertices[4].uv.x);
}

struct AlignCase {
  TextAlignH h;
  TextAlignV v;
};

class TextAlignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, LineSitsWhereAligned) {
  const AlignCase c = GetParam();
  TextSettings s = Box(400, 200);
  s.pivot = {0.25f, 0.75f};
  s.alignH = c.h;
  s.alignV = c.v;
  LayoutText(font, "Hello", s, layout);
  ASSERT_EQ(layout.lines.size(), 1u);
  const TextLine& line = layout.lines[0];
  // The pivot is the origin, and the rectangle extends around it: x from -100 to 300, y from -150
  // at the bottom to 50 at the top.
  const float left = -0.25f * 400, right = 0.75f * 400, top = 0.25f * 200, bottom = -0.75f * 200;
  switch (c.h) {
    case TextAlignH::Left: EXPECT_NEAR(line.left, left, 1e-3f); break;
    case TextAlignH::Center: EXPECT_NEAR(line.left + line.width / 2, (left + right) / 2, 1e-3f); break;
    case TextAlignH::Right: EXPECT_NEAR(line.left + line.width, right, 1e-3f); break;
  }
  const float ascent = font.Ascent(32), height = layout.height;
  switch (c.v) {
    case TextAlignV::Top: EXPECT_NEAR(line.baseline, top - ascent, 1e-3f); break;
    // The block's top lies half its height above the centre at y = -50, and the baseline is one
    // ascent below that top.
    case TextAlignV::Middle: EXPECT_NEAR(line.baseline, (top + bottom) / 2 + height / 2 - ascent, 1e-3f); break;
    case TextAlignV::Bottom: EXPECT_NEAR(line.baseline, bottom + height - ascent, 1e-3f); break;
  }
  EXPECT_NEAR(height, font.LineHeight(32), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(All, TextAlignment,
                         ::testing::Values(AlignCase{TextAlignH::Left, TextAlignV::Top},
                                           AlignCase{TextAlignH::Center, TextAlignV::Middle},
                                           AlignCase{TextAlignH::Right, TextAlignV::Bottom},
                                           AlignCase{TextAlignH::Left, TextAlignV::Bottom},
                                           AlignCase{TextAlignH::Right, TextAlignV::Top}));

TEST_F(TextLayoutTest, RightAlignedIgnoresTrailingSpaces) {
  TextSettings s = Box(400, 100);
  s.alignH = TextAlignH::Right;
  LayoutText(font, "Hi   ", s, layout);
  EXPECT_NEAR(layout.lines[0].width, LineWidth("Hi"), 1e-3f);
}

TEST_F(TextLayoutTest, WrapsAtTheLastSpaceThatFits) {
  const float fits = LineWidth("aaa bbb");
  TextSettings s = Box(fits + 1, 300);
  LayoutText(font, "aaa bbb ccc", s, layout);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].glyphCount, 7u);  // "aaa bbb", the break space dropped
  // Glyph indices count spaces as well: 0 to 6 are the first line, 7 is the dropped space, so the
  // second line starts at 8.
  EXPECT_EQ(layout.lines[1].firstGlyph, 8u);
  EXPECT_EQ(layout.lines[1].glyphCount, 3u);
  EXPECT_NEAR(layout.height, 2 * font.LineHeight(32), 1e-3f);

  s.wrap = false;
  LayoutText(font, "aaa bbb ccc", s, layout);
  EXPECT_EQ(layout.lines.size(), 1u);
}

TEST_F(TextLayoutTest, BreaksInsideAWordLongerThanTheRect) {
  // Room for three letters, with half a unit against rounding. Ten letters then split 3 + 3 + 3 +
  // 1 into four lines.
  const float limit = LineWidth("WWW") + 0.5f;
  LayoutText(font, "WWWWWWWWWW", Box(limit, 300), layout);
  ASSERT_EQ(layout.lines.size(), 4u);
  std::uint32_t total = 0;
  for (const TextLine& l : layout.lines) {
    EXPECT_GT(l.glyphCount, 0u);
    EXPECT_LE(l.width, limit);
    total += l.glyphCount;
  }
  // Unlike a break at a space, a break inside a word must not drop a glyph.
  EXPECT_EQ(total, 10u);
}

TEST_F(TextLayoutTest, NarrowerThanOneGlyphStillProgresses) {
  // Nothing fits a width of 1, so each line has to take one glyph anyway; otherwise the layout
  // could never move forward.
  LayoutText(font, "abc", Box(1, 100), layout);
  EXPECT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.vertices.size(), 12u);
}

TEST_F(TextLayoutTest, NewlinesAlwaysBreak) {
  LayoutText(font, "a\n\nb", Box(1000, 300), layout);
  ASSERT_EQ(layout.lines.size(), 3u);
  // The empty line between the two newlines holds no glyphs but still adds its full height.
  EXPECT_EQ(layout.lines[1].glyphCount, 0u);
  EXPECT_NEAR(layout.height, 3 * font.LineHeight(32), 1e-3f);
}

TEST_F(TextLayoutTest, SizeTagScalesItsGlyphs) {
  LayoutText(font, "<size=64>I</size>I", Box(1000, 200), layout);
  ASSERT_EQ(layout.vertices.size(), 8u);
  // Vertices 0 and 3 are a top and a bottom corner, so their difference is the quad's height.
  const float big = layout.vertices[0].position.y - layout.vertices[3].position.y;
  const float small = layout.vertices[4].position.y - layout.vertices[7].position.y;
  EXPECT_GT(big, small * 1.6f);
  // The line is as tall as its largest glyph's size asks.
  EXPECT_NEAR(layout.height, font.LineHeight(64), 1e-3f);
}

TEST_F(TextLayoutTest, ColorTagsNestAndKeepTheBaseAlpha) {
  TextSettings s = Box(1000, 100);
  s.color = {1, 1, 1, 0.5f};
  LayoutText(font, "<color=#FF0000>R<color=#00FF00>G</color>r</color>w", s, layout);
  ASSERT_EQ(layout.vertices.size(), 16u);
  // Closing the inner tag returns to red, not to the base colour, and closing the outer one
  // returns to white. The tags give only RGB, so the alpha of 0.5 comes from the settings
  // throughout.
  const Color expect[] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.5f}, {1, 0, 0, 0.5f}, {1, 1, 1, 0.5f}};
  for (int q = 0; q < 4; ++q) {
    for (int v = 0; v < 4; ++v) EXPECT_EQ(layout.vertices[std::size_t(q * 4 + v)].color, expect[q]) << q;
  }
}

TEST_F(TextLayoutTest, TagsAreTextWhenRichTextIsOffOrMalformed) {
  const struct {
    const char* text;
    bool rich;
    // A tag that isn't understood is drawn character by character, so the unclosed "<size=12"
    // gives 8 quads. The bold tags are recognised and leave only the four letters.
    std::size_t quads;
  } cases[] = {
      {"<color=#FF0000>R</color>", false, std::string("<color=#FF0000>R</color>").size() - 0},
      {"<size=abc>x", true, 11},
      {"<size=12", true, 8},
      {"<color=red>x", true, 12},
      {"<b>bold</b>", true, 4},
      {"a<b", true, 3},
  };
  for (const auto& c : cases) {
    TextSettings s = Box(5000, 100);
    s.richText = c.rich;
    LayoutText(font, c.text, s, layout);
    EXPECT_EQ(layout.vertices.size(), c.quads * 4) << c.text;
  }
}

TEST_F(TextLayoutTest, GlyphQuadsIncludeEmptyPadding) {
  LayoutText(font, "W", Box(1000, 100), layout);
  ASSERT_EQ(layout.vertices.size(), 4u);
  const auto& atlas = font.AtlasPixels();
  const int size = font.AtlasWidth();
  // Texture coordinates run from 0 to 1; scaling by the atlas size and adding 0.5 rounds to the
  // nearest pixel.
  const int x0 = int(layout.vertices[0].uv.x * float(size) + 0.5f);
  const int y0 = int(layout.vertices[0].uv.y * float(size) + 0.5f);
  const int x1 = int(layout.vertices[2].uv.x * float(size) + 0.5f);
  for (int row = y0; row < y0 + Font::ATLAS_PADDING; ++row) {
    for (int x = x0; x < x1; ++x) EXPECT_EQ(atlas[std::size_t(row * size + x)], 0) << x << "," << row;
  }
  // A completely blank atlas would pass the padding check as well, so some ink has to be present.
  const bool inked = std::any_of(atlas.begin(), atlas.end(), [](std::uint8_t v) { return v > 128; });
  EXPECT_TRUE(inked);
}

TEST_F(TextLayoutTest, AtlasUploadsOnlyWhenItChanged) {
  // Starts with an atlas no other test has filled, which makes the upload counts exact.
  Font local;
  NullRenderDevice device;
  TextLayout l;
  LayoutText(local, "abc", Box(1000, 100), l);
  const TextureId id = local.SyncTexture(device);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(device.TextureUploads(), 1);
  // The same letters in another order need no new glyphs, so the atlas is unchanged and the next
  // sync uploads nothing.
  LayoutText(local, "cab", Box(1000, 100), l);
  EXPECT_EQ(local.SyncTexture(device), id);
  EXPECT_EQ(device.TextureUploads(), 1);
  LayoutText(local, "xyz", Box(1000, 100), l);
  EXPECT_EQ(local.SyncTexture(device), id);
  EXPECT_EQ(device.TextureUploads(), 2);
}

TEST(Font, MissingFileFallsBackToTheDefault) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  Font font("/nonexistent/font.ttf");
  // The capture points at a local vector and has to be removed before that vector goes away. The
  // messages come from the constructor, so it can end here.
  log::SetCapture(nullptr);
  EXPECT_TRUE(font.Valid());
  EXPECT_EQ(font.LoadedPath(), Font::DEFAULT_FONT_PATH);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(Font, NoFontAtAllRendersNothing) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  Font font("/nonexistent/a.ttf", 256, "/nonexistent/default.ttf");
  log::SetCapture(nullptr);
  EXPECT_FALSE(font.Valid());
  // One line for each of the two files that could not be loaded.
  EXPECT_EQ(lines.size(), 2u);
  TextLayout layout;
  TextSettings s;
  LayoutText(font, "Tovrin", s, layout);
  EXPECT_TRUE(layout.vertices.empty());
  // Without a font the lookup returns null, so callers must check it; likewise a texture id of 0
  // means there is no texture.
  EXPECT_EQ(font.Glyph(U'a', 20), nullptr);
  NullRenderDevice device;
  EXPECT_EQ(font.SyncTexture(device), 0u);
}

TEST(Font, NotAFontFileIsRefused) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  // This file exists and can be read, so it is the contents that must be refused, not the path.
  Font font(TOVRIN_SOURCE_DIR "/CMakeLists.txt");
  log::SetCapture(nullptr);
  EXPECT_TRUE(font.Valid());
  EXPECT_EQ(font.LoadedPath(), Font::DEFAULT_FONT_PATH);
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace tv
