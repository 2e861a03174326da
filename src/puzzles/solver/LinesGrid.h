#pragma once
// A lines-puzzle grid and its solution, as plain values.
//
// A grid is `width` columns by `height` rows of 32-bit cells, row-major from
// the top-left cell: the cell at column x, row y is cells[x + y * width].
// 0 is an empty cell; k >= 1 is an anchor of line k. A well-formed puzzle has
// exactly two anchors per line value. The game's grids are square; the
// solver takes any rectangle so that small cases can be written down.
//
// Everything here is a value type with no shared state; safe to use from any
// thread as long as one object is not written by two threads at once.
#include <cstdint>
#include <string>
#include <vector>

namespace tv::lines {

struct Grid {
  int width = 0;
  int height = 0;
  std::vector<std::int32_t> cells;

  static Grid Square(int width, std::vector<std::int32_t> cells);

  // True when width and height are positive and cells holds width * height values.
  bool HasValidShape() const;
  int CellCount() const { return width * height; }
  int X(int cell) const { return cell % width; }
  int Y(int cell) const { return cell / width; }
  int Cell(int x, int y) const { return x + y * width; }
  // True when the two cells share an edge.
  bool AreNeighbours(int a, int b) const;

  bool operator==(const Grid&) const = default;
};

// One linked pair: the cells from one anchor to its partner, both anchors included.
// Starts at the anchor with the lower cell index.
struct Path {
  std::int32_t line = 0;
  std::vector<int> cells;

  // Number of changes of direction along the path.
  int Turns(const Grid& grid) const;

  bool operator==(const Path&) const = default;
};

struct Solution {
  // Every cell's line index: the form the game stores as gridMatrixCompleted.
  std::vector<std::int32_t> cells;
  // One path per line, ordered by line value.
  std::vector<Path> paths;

  bool operator==(const Solution&) const = default;
};

// The grid as rows of text: '.' for an empty cell, the line's digit or letter
// (1-9, then A-Z for 10-35, '#' beyond) for a covered one.
std::string DrawGrid(const Grid& grid);

// The solution drawn on the grid: anchors as "[k]", path cells as " k ", and
// '-' / '|' between cells for each step of a path, so that two solutions with
// the same colouring can be told apart. Rows end without trailing spaces.
std::string DrawSolution(const Grid& grid, const Solution& solution);

// The symbol DrawGrid uses for a cell value.
char CellSymbol(std::int32_t value);

}  // namespace tv::lines
