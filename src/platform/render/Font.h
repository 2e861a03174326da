#pragma once
// A TrueType font rasterised on demand into one R8 coverage atlas.
// Glyphs are cached per (code point, integer pixel size) so text stays crisp
// at every size; each glyph is padded by ATLAS_PADDING pixels against bleeding
// under linear filtering.
// Loading: a file that cannot be read logs one line and falls back to the
// default font; when the default is missing too the font is empty (Valid() is
// false) and every lookup answers null, so text renders as nothing.
// Threads: main thread only. The atlas lives as long as the Font.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class RenderDevice;

// One rasterised glyph. Box coordinates are pixels relative to the pen on the
// baseline, y up; uv in 0..1 of the atlas, v down (row 0 at the top).
struct GlyphInfo {
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool hasBitmap = false;  // false for blanks and for glyphs that did not fit
};

class Font {
 public:
  static constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Scene data may name the system's fonts by absolute paths inside this folder.
  static constexpr const char* SYSTEM_FONTS_FOLDER = "/usr/share/fonts/";
  static constexpr int ATLAS_PADDING = 2;
  static constexpr int MIN_PIXEL_SIZE = 4;
  static constexpr int MAX_PIXEL_SIZE = 256;

  explicit Font(const std::string& path = DEFAULT_FONT_PATH, int atlasSize = 1024,
                const std::string& defaultPath = DEFAULT_FONT_PATH);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool Valid() const;
  // The file actually loaded (the default after a fallback); empty when none.
  const std::string& LoadedPath() const { return _loadedPath; }

  // Vertical metrics in pixels for a font size in pixels (ascent > 0, descent < 0).
  float Ascent(float pixelSize) const;
  float Descent(float pixelSize) const;
  float LineHeight(float pixelSize) const;  // ascent - descent + line gap
  float Kerning(char32_t left, char32_t right, float pixelSize) const;

  // The glyph at the size rounded to whole pixels (clamped to MIN..MAX),
  // rasterised into the atlas on first use. Metrics are scaled back to
  // `pixelSize`. Null when the font is empty. The pointer stays valid until
  // the next Glyph() call.
  const GlyphInfo* Glyph(char32_t codepoint, float pixelSize);

  int AtlasWidth() const { return _atlasSize; }
  int AtlasHeight() const { return _atlasSize; }
  const std::vector<std::uint8_t>& AtlasPixels() const { return _atlas; }
  // Bumped whenever glyphs were added; compare to know when to upload again.
  std::uint32_t AtlasVersion() const { return _atlasVersion; }

  // Uploads the atlas as an R8 texture when it changed since the last call
  // (creating it the first time) and returns its id; 0 for an empty font.
  std::uint32_t SyncTexture(RenderDevice& device);

 private:
  struct Impl;
  bool LoadFile(const std::string& path);
  bool Allocate(int w, int h, int& outX, int& outY);

  std::unique_ptr<Impl> _impl;
  std::string _loadedPath;
  int _atlasSize;
  std::vector<std::uint8_t> _atlas;
  std::uint32_t _atlasVersion = 0;
  std::uint32_t _uploadedVersion = 0;
  std::uint32_t _texture = 0;
  RenderDevice* _textureDevice = nullptr;
  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
  bool _atlasFull = false;
  GlyphInfo _scaled;
};

}  // namespace tv
