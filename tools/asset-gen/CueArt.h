#pragma once
// Colour-free cues of the puzzles (the "symbols" comfort option), white on a
// transparent background so the UI tints them; ANCHOR_SIZE square RGBA:
//  - cue_symbol_N.png: line N's anchor symbol, a shape filled white inside a
//    dark outline so it reads on any line colour;
//  - cue_pattern_N_h.png / _v.png: line N's path pattern across one segment
//    running left-right / up-down (dashes, dots, double line, zigzag, ladder,
//    rings, checks, crosses), each way a different picture;
//  - cue_pressed.png: the outline of a pressed stone button, an inset frame;
//  - cue_tick.png / cue_cross.png: the success / failure mark of a flash.
// Shapes and patterns repeat after CUE_KINDS lines.
#include <cstdint>
#include <string>
#include <vector>

namespace tv::assetgen {

constexpr int CUE_KINDS = 8;

std::vector<std::uint8_t> DrawCueSymbol(int line);
std::vector<std::uint8_t> DrawCuePattern(int line, bool vertical);
std::vector<std::uint8_t> DrawCuePressed();
std::vector<std::uint8_t> DrawCueMark(bool tick);

// Every cue file name with its picture, in a fixed order.
struct CueFile {
  std::string name;
  std::vector<std::uint8_t> rgba;
};
std::vector<CueFile> CueFiles();

}  // namespace tv::assetgen
