#pragma once
// RGBA8 images in memory and on disk (PNG/JPG in, PNG out).
// Rows are stored top to bottom, 4 bytes per pixel, no padding.
// Functions are thread-safe (no shared state) and never throw.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace tv {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  bool Valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
  }
};

// Decodes a PNG/JPG (anything stb_image reads) into RGBA8. On failure logs
// nothing and returns the reason; the caller decides the fallback.
Result<Image> LoadImageFile(const std::string& path);

// The texture used when a file cannot be read: 2x2 opaque magenta.
Image MagentaImage();

// Writes RGBA8 rows (top row first) as a PNG. Returns false and logs one error
// line when the size is inconsistent or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// Reverses the row order in place (GL reads rows bottom-up).
void FlipRows(int width, int height, std::vector<std::uint8_t>& rgba);

}  // namespace tv
