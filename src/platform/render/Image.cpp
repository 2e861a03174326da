/*
 * Moves RGBA8 pixels between files and memory through the stb libraries, whose function bodies are
 * compiled here because of the two implementation macros. Decoded pixels are copied into a vector,
 * so stb's own buffer lives only inside the load call. Size checks come before pixel access in the
 * writing and flipping code, since both trust width and height for their arithmetic.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tv {

Result<Image> LoadImageFile(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) return Failure{stbi_failure_reason() ? stbi_failure_reason() : "unreadable"};
  Image out;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return out;
}

Image MagentaImage() {
  Image img;
  img.width = 2;
  img.height = 2;
  img.rgba.resize(16);
  for (int i = 0; i < 4; ++i) {
    img.rgba[i * 4 + 0] = 255;
    img.rgba[i * 4 + 1] = 0;
    img.rgba[i * 4 + 2] = 255;
    img.rgba[i * 4 + 3] = 255;
  }
  return img;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // stb gets a bare pointer and reads height rows of width * 4 bytes, so a shorter buffer would be
  // read past its end.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    LogError("WritePng: bad image size ", width, "x", height, " with ", rgba.size(), " bytes for ", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    LogError("WritePng: cannot write ", path);
    return false;
  }
  return true;
}

void FlipRows(int width, int height, std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 1 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // The indices meet in the middle, so an odd height keeps its centre row: height 5 swaps 0 with 4
  // and 1 with 3.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(rgba.begin() + top * row, rgba.begin() + (top + 1) * row, rgba.begin() + bottom * row);
  }
}

}  // namespace tv
