#pragma once
// Why a lines grid cannot be solved, found without searching.
//
// The game's rule: every pair of anchors of equal value is joined by one
// simple orthogonal path, paths are disjoint, every cell is covered, and each
// path runs through at least one empty cell (partners in neighbouring cells
// cannot be linked directly). A path may run alongside itself.
//
// FindStructuralProblem looks for the local reasons a grid has no solution;
// finding none does not prove that one exists (that takes LinesSolver).
// Pure functions of their arguments; thread-safe.
#include <cstdint>
#include <string>

#include "puzzles/solver/LinesGrid.h"

namespace tv::lines {

enum class Problem {
  None,
  BadShape,          // width or height not positive, or cells.size() != width * height
  NegativeValue,     // a cell below 0 (cell)
  WrongEndCount,     // a line value that does not occur exactly twice (line, cell = first end)
  NoPairs,           // no anchors at all, so nothing can cover the grid
  AnchorBoxedIn,     // an anchor without an empty neighbour (line, cell)
  PairSeparated,     // a pair whose anchors touch no common empty region (line, cell = first end)
  RegionUnreachable, // empty cells that no pair has both ends beside (cell = first cell of the region)
  TooLarge,          // beyond what the solver's state encoding holds (see LinesSolver)
  NoCovering,        // the search found no set of paths that links every pair and covers the grid
};

struct Finding {
  Problem problem = Problem::None;
  std::int32_t line = 0;  // the line concerned, 0 when none
  int cell = -1;          // the cell concerned, -1 when none
  std::string reason;     // one line of English for people, empty when problem is None
};

// The stable lower-case name of a problem ("wrong-end-count", ...), for tools and logs.
const char* ProblemName(Problem problem);

// The first structural reason the grid has no solution under the game's
// rule, in the order of the enum above; Problem::None when none is found.
Finding FindStructuralProblem(const Grid& grid);

}  // namespace tv::lines
