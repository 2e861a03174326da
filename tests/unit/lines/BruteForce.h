#pragma once
// A deliberately plain enumerator of the game's lines rule, used to check the
// solver: links the pairs one after another by depth-first search over simple
// paths, then requires every cell to be covered. Exponential; small grids only.
#include <cstdint>
#include <map>
#include <vector>

#include "puzzles/solver/LinesGrid.h"

namespace tv::lines::test {

inline void BruteLink(const Grid& grid, const std::vector<std::pair<int, int>>& pairs, std::size_t pair,
                      std::vector<std::int32_t>& cells, std::uint64_t limit, std::uint64_t& found);

inline void BruteWalk(const Grid& grid, const std::vector<std::pair<int, int>>& pairs, std::size_t pair, int head,
                      int steps, std::vector<std::int32_t>& cells, std::uint64_t limit, std::uint64_t& found) {
  const auto [from, to] = pairs[pair];
  const std::int32_t line = grid.cells[from];
  const int x = grid.X(head);
  const int y = grid.Y(head);
  const int next[4] = {y > 0 ? head - grid.width : -1, y + 1 < grid.height ? head + grid.width : -1,
                       x > 0 ? head - 1 : -1, x + 1 < grid.width ? head + 1 : -1};
  for (int m : next) {
    if (found >= limit) return;
    if (m < 0) continue;
    if (m == to) {
      if (steps >= 1) BruteLink(grid, pairs, pair + 1, cells, limit, found);
      continue;
    }
    if (cells[m] != 0) continue;
    cells[m] = line;
    BruteWalk(grid, pairs, pair, m, steps + 1, cells, limit, found);
    cells[m] = 0;
  }
}

inline void BruteLink(const Grid& grid, const std::vector<std::pair<int, int>>& pairs, std::size_t pair,
                      std::vector<std::int32_t>& cells, std::uint64_t limit, std::uint64_t& found) {
  if (pair == pairs.size()) {
    for (std::int32_t v : cells) {
      if (v == 0) return;
    }
    ++found;
    return;
  }
  BruteWalk(grid, pairs, pair, pairs[pair].first, 0, cells, limit, found);
}

// Solutions of a well-formed grid (every line exactly twice), capped at limit;
// 0 for any other grid.
inline std::uint64_t BruteForceCount(const Grid& grid, std::uint64_t limit) {
  std::map<std::int32_t, std::vector<int>> ends;
  for (int c = 0; c < grid.CellCount(); ++c) {
    if (grid.cells[c] < 0) return 0;
    if (grid.cells[c] > 0) ends[grid.cells[c]].push_back(c);
  }
  std::vector<std::pair<int, int>> pairs;
  for (const auto& [line, cells] : ends) {
    if (cells.size() != 2) return 0;
    pairs.emplace_back(cells[0], cells[1]);
  }
  if (pairs.empty()) return grid.CellCount() == 0 ? 1 : 0;
  std::vector<std::int32_t> cells = grid.cells;
  std::uint64_t found = 0;
  BruteLink(grid, pairs, 0, cells, limit, found);
  return found;
}

}  // namespace tv::lines::test
