#pragma once
// Random square lines grids with exactly one solution under the game's rule.
//
// Each grid starts as a random covering of the board by `pairs` paths: a
// random path through every cell (a serpentine shuffled by backbite moves) cut
// into pieces of at least three cells. A random walk over such coverings then
// removes 2 x 2 blocks of one path, straight paths and partners in
// neighbouring cells (a path can nearly always be rerouted inside a block of
// its own, so such grids are seldom unique). The pieces' ends become the
// anchors; the grid is kept when the solver counts exactly one solution, no partners
// sit in neighbouring cells and the interest rules hold (see Interest). Of
// `candidates` such grids the best scored is returned.
//
// Deterministic: the same options give the same sequence of grids on every
// platform and compiler (the generator carries its own random numbers).
// Threads: one generator per thread.
#include <cstdint>
#include <optional>
#include <string>

#include "puzzles/solver/LinesGrid.h"
#include "puzzles/solver/LinesSolver.h"

namespace tv::lines {

struct GeneratorOptions {
  int width = 5;
  int pairs = 4;
  std::uint64_t seed = 1;
  // Unique grids that pass the rules, scored per returned grid.
  int candidates = 4;
  // Random coverings tried per returned grid before Next gives up.
  int maxAttempts = 200000;
};

// How interesting a solved grid is. Rules: every path turns at least once (no
// straight pair), the paths do not all have one length, the longest path is
// longer than the average (both only with two or more paths) and it turns
// at least min(3, width - 1) times.
// Score (higher is better): longest path's share of the cells, plus the
// spread of path lengths (standard deviation over mean), plus half the number
// of turns per empty cell.
struct Interest {
  bool acceptable = false;
  double score = 0.0;
};

Interest RateInterest(const Grid& puzzle, const Solution& solution);

struct GeneratedGrid {
  Grid puzzle;        // anchors only, the form of gridMatrix
  Solution solution;  // the only solution; solution.cells is gridMatrixCompleted
  double score = 0.0;
  int attempts = 0;   // random coverings tried for this grid
};

class LinesGenerator {
 public:
  explicit LinesGenerator(const GeneratorOptions& options);

  // Empty when the options are unusable: width below 2, pairs below 1, or
  // fewer than three cells per pair.
  const std::string& OptionsError() const { return _optionsError; }

  // The next grid of the sequence; nullopt when the options are unusable or
  // maxAttempts coverings gave too few candidates.
  std::optional<GeneratedGrid> Next();

 private:
  std::uint64_t NextRandom();
  int Below(int bound);
  struct Covering;
  void RandomCovering(std::vector<int>& order);
  bool Move(Covering& covering);
  void Reshape(Covering& covering);

  GeneratorOptions _options;
  std::string _optionsError;
  std::uint64_t _state[4] = {};
  LinesSolver _solver;
};

}  // namespace tv::lines
