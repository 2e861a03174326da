/*
 * Index arithmetic, shape checks and text drawing for row-major grids. The drawing functions
 * return an empty string for a malformed grid, while the neighbour test and the turn count rely on
 * their caller for a positive width and cell indices that belong to the grid. DrawSolution takes
 * symbols from solution.cells but links from solution.paths.
 */
#include "puzzles/solver/LinesGrid.h"

#include <algorithm>
#include <cstdlib>

namespace tv::lines {

Grid Grid::Square(int width, std::vector<std::int32_t> cells) {
  return Grid{width, width, std::move(cells)};
}

bool Grid::HasValidShape() const {
  // Widening before the multiplication avoids int overflow: 65536 x 65536 gives 4294967296, which
  // cannot match an empty cell vector by wrapping to 0.
  return width > 0 && height > 0 && static_cast<long long>(width) * height == static_cast<long long>(cells.size());
}

bool Grid::AreNeighbours(int a, int b) const {
  // Columns and rows are compared separately because consecutive indices may span a row break: at
  // width 5, cells 4 and 5 give dx 4 and dy 1, so they are not neighbours.
  const int dx = std::abs(X(a) - X(b));
  const int dy = std::abs(Y(a) - Y(b));
  return dx + dy == 1;
}

int Path::Turns(const Grid& grid) const {
  int turns = 0;
  // A turn needs two steps, so paths under three cells give 0. At width 3, cells 0, 1, 4 step
  // (1,0) then (0,1): one turn.
  for (std::size_t i = 2; i < cells.size(); ++i) {
    const int dx1 = grid.X(cells[i - 1]) - grid.X(cells[i - 2]);
    const int dy1 = grid.Y(cells[i - 1]) - grid.Y(cells[i - 2]);
    const int dx2 = grid.X(cells[i]) - grid.X(cells[i - 1]);
    const int dy2 = grid.Y(cells[i]) - grid.Y(cells[i - 1]);
    if (dx1 != dx2 || dy1 != dy2) ++turns;
  }
  return turns;
}

char CellSymbol(std::int32_t value) {
  if (value == 0) return '.';
  if (value >= 1 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 35) return static_cast<char>('A' + (value - 10));
  return '#';
}

std::string DrawGrid(const Grid& grid) {
  std::string out;
  if (!grid.HasValidShape()) return out;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) out += CellSymbol(grid.cells[grid.Cell(x, y)]);
    out += '\n';
  }
  return out;
}

namespace {

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

}  // namespace

std::string DrawSolution(const Grid& grid, const Solution& solution) {
  std::string out;
  const int n = grid.CellCount();
  if (!grid.HasValidShape() || static_cast<int>(solution.cells.size()) != n) return out;
  std::vector<bool> right(n, false);
  std::vector<bool> down(n, false);
  for (const Path& path : solution.paths) {
    for (std::size_t i = 1; i < path.cells.size(); ++i) {
      // Each link is stored at its lower index, so the direction of the path does not matter.
      const int a = std::min(path.cells[i - 1], path.cells[i]);
      const int b = std::max(path.cells[i - 1], path.cells[i]);
      if (a < 0 || b >= n) continue;
      if (b == a + 1) right[a] = true;
      else if (b == a + grid.width) down[a] = true;
    }
  }
  for (int y = 0; y < grid.height; ++y) {
    std::string cellsLine;
    std::string linksLine;
    for (int x = 0; x < grid.width; ++x) {
      const int c = grid.Cell(x, y);
      const char symbol = CellSymbol(solution.cells[c]);
      const bool anchor = grid.cells[c] != 0;
      cellsLine += anchor ? '[' : ' ';
      cellsLine += symbol;
      cellsLine += anchor ? ']' : ' ';
      if (x + 1 < grid.width) cellsLine += right[c] ? '-' : ' ';
      // Matches the three characters and separator of cellsLine, putting the bar at offset 4 * x +
      // 1, right below the symbol.
      linksLine += ' ';
      linksLine += down[c] ? '|' : ' ';
      linksLine += ' ';
      if (x + 1 < grid.width) linksLine += ' ';
    }
    TrimRight(cellsLine);
    TrimRight(linksLine);
    out += cellsLine + '\n';
    if (y + 1 < grid.height) out += linksLine + '\n';
  }
  return out;
}

}  // namespace tv::lines
