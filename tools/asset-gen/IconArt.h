#pragma once
// The game's application icon: a rounded stone tile with a glowing line
// drawn through a 3 x 3 lattice of studs, as RGBA (transparent corners).
#include <cstdint>
#include <string>
#include <vector>

namespace tv::assetgen {

constexpr int ICON_SIZE = 256;

// ICON_SIZE x ICON_SIZE, row-major, 4 bytes a pixel.
std::vector<std::uint8_t> DrawIcon();

bool WriteIconPng(const std::string& path, const std::vector<std::uint8_t>& rgba);

}  // namespace tv::assetgen
