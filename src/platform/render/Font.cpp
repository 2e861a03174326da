/*
 * Loads a TrueType file through stb_truetype and draws glyphs into a CPU-side atlas the first time
 * each is asked for. Glyph looks up or rasterises at a whole-pixel size, Allocate finds the atlas
 * space, and SyncTexture sends the atlas to the device when its version has moved on. Call
 * SyncTexture after a batch's Glyph calls and before drawing it, or new glyphs are absent from the
 * texture. The atlas only fills up: no glyph is evicted.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/render/RenderDevice.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace tv {

// info points into data, so data must stay unchanged for as long as info is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
  std::unordered_map<std::uint64_t, GlyphInfo> glyphs;  // key: size << 32 | codepoint, metrics at that size
  std::vector<unsigned char> scratch;
};

namespace {

std::uint64_t GlyphKey(char32_t cp, int size) { return (std::uint64_t(unsigned(size)) << 32) | std::uint64_t(cp); }

int RoundSize(float pixelSize) {
  // The negated test also sends NaN to the minimum size, before lround could see it.
  if (!(pixelSize > 0)) return Font::MIN_PIXEL_SIZE;
  return std::clamp(int(std::lround(pixelSize)), Font::MIN_PIXEL_SIZE, Font::MAX_PIXEL_SIZE);
}

}  // namespace

Font::Font(const std::string& path, int atlasSize, const std::string& defaultPath)
    : _impl(std::make_unique<Impl>()), _atlasSize(std::clamp(atlasSize, 64, 4096)) {
  if (!LoadFile(path)) {
    if (path != defaultPath) {
      LogWarning("Font: cannot load \"", path, "\", using the default font \"", defaultPath, "\"");
      if (!LoadFile(defaultPath)) LogError("Font: the default font \"", defaultPath, "\" is missing too; text will not render");
    } else {
      LogError("Font: the default font \"", defaultPath, "\" is missing; text will not render");
    }
  }
  if (Valid()) {
    _atlas.assign(std::size_t(_atlasSize) * _atlasSize, 0);
    _impl->glyphs.reserve(512);
  }
}

Font::~Font() = default;

bool Font::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0) return false;
  _impl->data = std::move(bytes);
  if (!stbtt_InitFont(&_impl->info, _impl->data.data(), offset)) {
    _impl->data.clear();
    return false;
  }
  stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
  // Set last, because Valid reads this path as the sign of a successful load.
  _loadedPath = path;
  return true;
}

bool Font::Valid() const { return !_loadedPath.empty(); }

float Font::Ascent(float pixelSize) const {
  if (!Valid()) return 0;
  return float(_impl->ascent) * stbtt_ScaleForPixelHeight(&_impl->info, pixelSize);
}

float Font::Descent(float pixelSize) const {
  if (!Valid()) return 0;
  return float(_impl->descent) * stbtt_ScaleForPixelHeight(&_impl->info, pixelSize);
}

// Descent is negative, so subtracting it adds. With ascent 1900, descent -500 and gap 0, size 24
// gives scale 24 / 2400 = 0.01 and a line of 24 pixels.
float Font::LineHeight(float pixelSize) const {
  if (!Valid()) return 0;
  return float(_impl->ascent - _impl->descent + _impl->lineGap) * stbtt_ScaleForPixelHeight(&_impl->info, pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const {
  if (!Valid()) return 0;
  return float(stbtt_GetCodepointKernAdvance(&_impl->info, int(left), int(right))) *
         stbtt_ScaleForPixelHeight(&_impl->info, pixelSize);
}

// Packs left to right in shelves as tall as their tallest glyph. In a 1024 atlas with _shelfX at
// 1000, a width of 30 would end at 1030, so a new shelf opens below. Height is checked after that;
// a refused tall glyph does not stop a shorter one fitting later.
bool Font::Allocate(int w, int h, int& outX, int& outY) {
  if (w > _atlasSize || h > _atlasSize) return false;
  if (_shelfX + w > _atlasSize) {
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  if (_shelfY + h > _atlasSize) return false;
  outX = _shelfX;
  outY = _shelfY;
  _shelfX += w;
  _shelfHeight = std::max(_shelfHeight, h);
  return true;
}

const GlyphInfo* Font::Glyph(char32_t codepoint, float pixelSize) {
  if (!Valid()) return nullptr;
  const int size = RoundSize(pixelSize);
  const std::uint64_t key = GlyphKey(codepoint, size);
  auto it = _impl->glyphs.find(key);
  if (it == _impl->glyphs.end()) {
    GlyphInfo g;
    const float scale = stbtt_ScaleForPixelHeight(&_impl->info, float(size));
    const int index = stbtt_FindGlyphIndex(&_impl->info, int(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_impl->info, index, &advance, &bearing);
    g.advance = float(advance) * scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&_impl->info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
    const int bw = ix1 - ix0, bh = iy1 - iy0;
    // Blanks such as a space skip the atlas but are still cached with their advance.
    if (bw > 0 && bh > 0 && !stbtt_IsGlyphEmpty(&_impl->info, index)) {
      const int pad = ATLAS_PADDING;
      int ax = 0, ay = 0;
      if (Allocate(bw + 2 * pad, bh + 2 * pad, ax, ay)) {
        _impl->scratch.assign(std::size_t(bw) * bh, 0);
        stbtt_MakeGlyphBitmap(&_impl->info, _impl->scratch.data(), bw, bh, bw, scale, scale, index);
        for (int row = 0; row < bh; ++row) {
          std::copy_n(_impl->scratch.data() + std::size_t(row) * bw, bw,
                      _atlas.data() + std::size_t(ay + pad + row) * _atlasSize + ax + pad);
        }
        // The quad covers the padding too, so filtering at its edges reads zeros, not a neighbour.
        const float inv = 1.0f / float(_atlasSize);
        // stb's box has y down, so the signs flip and top and bottom swap: iy0 = -10, iy1 = 2 and
        // pad 2 give y0 = -4, y1 = 12.
        g.x0 = float(ix0 - pad);
        g.x1 = float(ix1 + pad);
        g.y0 = float(-iy1 - pad);
        g.y1 = float(-iy0 + pad);
        g.u0 = float(ax) * inv;
        g.v0 = float(ay) * inv;
        g.u1 = float(ax + bw + 2 * pad) * inv;
        g.v1 = float(ay + bh + 2 * pad) * inv;
        g.hasBitmap = true;
        ++_atlasVersion;
      } else if (!_atlasFull) {
        _atlasFull = true;
        LogWarning("Font: glyph atlas of ", _atlasSize, "x", _atlasSize, " is full; further glyphs render blank");
      }
    }
    // Cached even when no space was found, so a glyph that did not fit is not tried again.
    it = _impl->glyphs.emplace(key, g).first;
  }
  // Scale from the rasterised whole-pixel size to the asked size.
  const float k = pixelSize > 0 ? pixelSize / float(size) : 0.0f;
  // Scaling a copy keeps the cached entry at its whole-pixel size for later calls. Asking for 16.4
  // uses size 16 and k = 1.025, so an advance of 10 becomes 10.25.
  _scaled = it->second;
  _scaled.advance *= k;
  _scaled.x0 *= k;
  _scaled.x1 *= k;
  _scaled.y0 *= k;
  _scaled.y1 *= k;
  return &_scaled;
}

std::uint32_t Font::SyncTexture(RenderDevice& device) {
  if (!Valid()) return 0;
  // A texture id belongs to the device that made it, so another device gets a new texture.
  if (_texture == 0 || _textureDevice != &device) {
    _texture = device.CreateTexture(_atlasSize, _atlasSize, TextureFormat::R8, _atlas.data(), TextureFilter::Linear);
    _textureDevice = &device;
    _uploadedVersion = _atlasVersion;
  } else if (_uploadedVersion != _atlasVersion) {
    device.UpdateTexture(_texture, _atlas.data());
    _uploadedVersion = _atlasVersion;
  }
  return _texture;
}

}  // namespace tv
