#pragma once
// Exact solver for the game's lines rule (see LinesDiagnosis.h for the rule).
//
// Solutions are sets of paths: two solutions that colour every cell alike but
// route a path differently (possible because a path may run alongside itself)
// are two solutions, since the player can draw either and a hint shows one.
//
// Method: a dynamic programme over the cells in row-major order, keeping for
// each state of the cut between processed and unprocessed cells (which edges
// cross it and which line or open fragment each belongs to) the number of
// ways to reach it, capped at the requested limit. Each cell takes degree 1
// (anchor) or 2 (empty); no edge joins two anchors, which is the "at least one
// empty cell per path" rule; fragments of different lines never join and a
// fragment never closes on itself, which rules out detached loops. The grid is
// transposed when wider than tall, so the cut follows the shorter side.
//
// Cost grows with the shorter side and the number of lines; an 8 x 8 grid with
// a handful of lines takes milliseconds. A grid whose cut does not fit the
// 64-bit state, or whose search would hold more than maxStates states in one
// step, is not searched: the answer is 0 solutions with Problem::TooLarge.
//
// Threads: an object keeps scratch buffers between calls and must be used by
// one thread at a time; use one object per thread. Results are values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "puzzles/solver/LinesDiagnosis.h"
#include "puzzles/solver/LinesGrid.h"

namespace tv::lines {

// Counting to two is enough to tell "none", "exactly one" and "more than one".
inline constexpr std::uint64_t UNIQUENESS_LIMIT = 2;

struct Analysis {
  // Number of solutions, capped at the limit asked for.
  std::uint64_t solutions = 0;
  // One solution (the same one for the same grid every time), when solutions >= 1
  // and a solution was asked for.
  std::optional<Solution> solution;
  // Why there is none, when solutions == 0: a structural reason, TooLarge, or NoCovering.
  Finding finding;
};

class LinesSolver {
 public:
  static constexpr std::size_t DEFAULT_MAX_STATES = std::size_t{1} << 22;

  explicit LinesSolver(std::size_t maxStates = DEFAULT_MAX_STATES);

  // Counts solutions up to limit (a limit of 0 counts as 1). With wantSolution
  // the answer carries one solution; that keeps every step's states, so it
  // costs more memory than counting alone.
  Analysis Analyse(const Grid& grid, std::uint64_t limit = UNIQUENESS_LIMIT, bool wantSolution = true);

  std::uint64_t CountSolutions(const Grid& grid, std::uint64_t limit = UNIQUENESS_LIMIT);
  std::optional<Solution> Solve(const Grid& grid);

 private:
  struct Table {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> counts;
    std::vector<std::int32_t> slots;  // open addressing into keys/counts, -1 = free
    std::uint64_t slotMask = 0;

    void Clear(std::size_t expected);
    void Add(std::uint64_t key, std::uint64_t count, std::uint64_t limit);
    std::size_t Size() const { return keys.size(); }
  };

  std::size_t _maxStates;
  Table _current;
  Table _next;
};

}  // namespace tv::lines
