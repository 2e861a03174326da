#pragma once
// The plain text form of lines grids, for the content tool and for tests.
//
// One grid is a block of rows; blocks are separated by blank lines; lines
// whose first non-blank character is '#' are comments and are skipped. A row
// is either a run of one-character cells ('.' or '0' empty, '1'-'9', 'A'-'Z'
// for lines 10-35) or, when it contains spaces, whitespace-separated cells
// ('.' or a decimal number). Within a line '/' also ends a row, so "1.2/1.2"
// is a grid of two rows. Every row of a grid has the same length.
// Pure functions; thread-safe.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/solver/LinesGrid.h"

namespace tv::lines {

struct TextGrid {
  Grid grid;
  int line = 0;  // 1-based line of the grid's first row in the text
};

// Appends every grid of the text to out. On malformed text returns false with
// error naming the line, and out holds the grids before it.
bool ParseGridText(std::string_view text, std::vector<TextGrid>& out, std::string& error);

// The one grid of a short text such as "1.2/1.2"; nullopt when the text does
// not hold exactly one well-formed grid.
std::optional<Grid> ParseGrid(std::string_view text);

}  // namespace tv::lines
