#pragma once
// The game's generated textures: tileable RGB images, TEXTURE_SIZE square.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv::assetgen {

constexpr int TEXTURE_SIZE = 256;

struct Image {
  int width = TEXTURE_SIZE;
  int height = TEXTURE_SIZE;
  std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel
};

struct TextureAsset {
  std::string file;  // under textures/, e.g. "stone.png"
  std::function<Image()> make;
};

std::vector<TextureAsset> TextureAssets();

bool WritePng(const std::string& path, const Image& image);

}  // namespace tv::assetgen
