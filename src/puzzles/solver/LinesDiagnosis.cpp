/*
 * Tests a lines grid for reasons that rule out a solution and returns the first one found, with
 * the line, the cell and a sentence for people. The checks lean on each other: a valid shape makes
 * the indexing hold, non-negative cells let 0 alone mean empty, and exactly two ends per line let
 * later steps read cells[0] and cells[1] directly. The last step floods the empty cells into
 * regions and matches these with the pairs beside them. Reordering the checks changes which
 * problem gets reported.
 */
#include "puzzles/solver/LinesDiagnosis.h"

#include <map>
#include <set>
#include <vector>

namespace tv::lines {

const char* ProblemName(Problem problem) {
  switch (problem) {
    case Problem::None: return "none";
    case Problem::BadShape: return "bad-shape";
    case Problem::NegativeValue: return "negative-value";
    case Problem::WrongEndCount: return "wrong-end-count";
    case Problem::NoPairs: return "no-pairs";
    case Problem::AnchorBoxedIn: return "anchor-boxed-in";
    case Problem::PairSeparated: return "pair-separated";
    case Problem::RegionUnreachable: return "region-unreachable";
    case Problem::TooLarge: return "too-large";
    case Problem::NoCovering: return "no-covering";
  }
  return "unknown";
}

namespace {

std::string CellName(const Grid& grid, int cell) {
  return "cell " + std::to_string(cell) + " (column " + std::to_string(grid.X(cell)) + ", row " +
         std::to_string(grid.Y(cell)) + ")";
}

template <typename F>
void ForEachNeighbour(const Grid& grid, int cell, F f) {
  const int x = grid.X(cell);
  const int y = grid.Y(cell);
  if (y > 0) f(cell - grid.width);
  if (y + 1 < grid.height) f(cell + grid.width);
  if (x > 0) f(cell - 1);
  if (x + 1 < grid.width) f(cell + 1);
}

}  // namespace

Finding FindStructuralProblem(const Grid& grid) {
  if (!grid.HasValidShape()) {
    return {Problem::BadShape, 0, -1,
            "grid of " + std::to_string(grid.width) + " x " + std::to_string(grid.height) + " has " +
                std::to_string(grid.cells.size()) + " cells"};
  }
  const int n = grid.CellCount();
  for (int c = 0; c < n; ++c) {
    if (grid.cells[c] < 0) {
      return {Problem::NegativeValue, 0, c,
              CellName(grid, c) + " holds " + std::to_string(grid.cells[c]) + "; cells are 0 or a line >= 1"};
    }
  }

  // The map orders lines by value and the scan adds cells in rising order, so a grid with several
  // faults gives the same report on each run, and cells.front() is the line's lowest cell.
  std::map<std::int32_t, std::vector<int>> ends;
  for (int c = 0; c < n; ++c) {
    if (grid.cells[c] != 0) ends[grid.cells[c]].push_back(c);
  }
  for (const auto& [line, cells] : ends) {
    if (cells.size() != 2) {
      std::string where;
      for (int c : cells) where += (where.empty() ? "" : ", ") + std::to_string(c);
      return {Problem::WrongEndCount, line, cells.front(),
              "line " + std::to_string(line) + " has " + std::to_string(cells.size()) + " end" +
                  (cells.size() == 1 ? "" : "s") + " (cells " + where + "); a pair needs exactly 2"};
    }
  }
  if (ends.empty()) return {Problem::NoPairs, 0, -1, "the grid has no anchors, so no path can cover it"};

  for (const auto& [line, cells] : ends) {
    for (int c : cells) {
      bool open = false;
      // Only a 0 counts as open, so an anchor whose one free side is its own partner is still
      // boxed in.
      ForEachNeighbour(grid, c, [&](int m) { open = open || grid.cells[m] == 0; });
      if (!open) {
        return {Problem::AnchorBoxedIn, line, c,
                "anchor of line " + std::to_string(line) + " at " + CellName(grid, c) +
                    " has no empty neighbour; a path needs at least one empty cell"};
      }
    }
  }

  // Every path lies inside one region of connected empty cells, so a region is
  // covered only by pairs that have both ends beside it.
  std::vector<int> region(n, -1);
  std::vector<std::set<int>> touching;  // anchor cells beside each region
  std::vector<int> firstCell;
  for (int start = 0; start < n; ++start) {
    if (grid.cells[start] != 0 || region[start] >= 0) continue;
    const int id = static_cast<int>(touching.size());
    touching.emplace_back();
    firstCell.push_back(start);
    std::vector<int> stack{start};
    region[start] = id;
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      ForEachNeighbour(grid, c, [&](int m) {
        // Anchors stop the flood: they are noted as bordering the region but not entered. Two
        // empty areas that meet only at an anchor therefore stay separate regions, and one anchor
        // can border several.
        if (grid.cells[m] != 0) {
          touching[id].insert(m);
        } else if (region[m] < 0) {
          // Marked when pushed rather than when popped, so a cell goes on the stack once.
          region[m] = id;
          stack.push_back(m);
        }
      });
    }
  }
  std::vector<bool> served(touching.size(), false);
  for (const auto& [line, cells] : ends) {
    bool linked = false;
    for (std::size_t r = 0; r < touching.size(); ++r) {
      if (touching[r].count(cells[0]) && touching[r].count(cells[1])) {
        served[r] = true;
        linked = true;
      }
    }
    if (!linked) {
      return {Problem::PairSeparated, line, cells[0],
              "the anchors of line " + std::to_string(line) + " at cells " + std::to_string(cells[0]) + " and " +
                  std::to_string(cells[1]) + " border no common empty region"};
    }
  }
  for (std::size_t r = 0; r < touching.size(); ++r) {
    if (!served[r]) {
      return {Problem::RegionUnreachable, 0, firstCell[r],
              "the empty region at " + CellName(grid, firstCell[r]) + " has no pair with both ends beside it"};
    }
  }
  return {};
}

}  // namespace tv::lines
