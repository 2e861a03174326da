#pragma once
// The lines puzzle's anchor sprites: one plain shape per line index (circle,
// triangle, square, diamond, cross, ring, star, bars), white on a transparent
// background so the UI tints them, told apart by outline alone (not colour).
#include <cstdint>
#include <string>
#include <vector>

namespace tv::assetgen {

constexpr int ANCHOR_SIZE = 128;
constexpr int ANCHOR_SHAPES = 8;

// ANCHOR_SIZE x ANCHOR_SIZE RGBA, row-major; `line` from 1 (shapes repeat
// after ANCHOR_SHAPES).
std::vector<std::uint8_t> DrawAnchor(int line);
// "anchor_1.png" ... for the lines 1 .. ANCHOR_SHAPES.
std::string AnchorFile(int line);
bool WriteAnchorPng(const std::string& path, const std::vector<std::uint8_t>& rgba);

// The tutorial's demonstrating finger, same size and format: a fingertip
// pointing up, white inside a dark outline so it reads on light and dark.
constexpr const char* FINGER_FILE = "finger.png";
std::vector<std::uint8_t> DrawFinger();

}  // namespace tv::assetgen
