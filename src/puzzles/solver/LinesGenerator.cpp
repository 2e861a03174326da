/*
 * Makes random square lines puzzles that have a single solution. Next draws one path through the
 * whole board, cuts it into a piece per pair, reworks the pieces until they show no flaws, and
 * keeps only their ends as the puzzle. The solver then has to count exactly one solution, and
 * RateInterest filters and ranks what is left. The random state runs on from call to call, so
 * adding, removing or reordering a draw changes the grids a seed yields.
 */
#include "puzzles/solver/LinesGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace tv::lines {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 63; k = 0 would shift by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The cells beside `cell` on a w x w board (left, right, above, below, as
// far as they exist), written into `out`; returns how many.
int Neighbours(int cell, int w, int (&out)[4]) {
  const int x = cell % w;
  const int y = cell / w;
  int count = 0;
  if (x > 0) out[count++] = cell - 1;
  if (x + 1 < w) out[count++] = cell + 1;
  if (y > 0) out[count++] = cell - w;
  if (y + 1 < w) out[count++] = cell + w;
  return count;
}

}  // namespace

Interest RateInterest(const Grid& puzzle, const Solution& solution) {
  Interest interest;
  const int k = static_cast<int>(solution.paths.size());
  if (k == 0) return interest;
  const double cells = puzzle.CellCount();
  const double mean = cells / k;
  int longest = 0;
  int longestTurns = 0;
  int totalTurns = 0;
  std::set<std::size_t> lengths;
  double squares = 0.0;
  bool straight = false;
  for (const Path& path : solution.paths) {
    const int length = static_cast<int>(path.cells.size());
    const int turns = path.Turns(puzzle);
    straight = straight || turns == 0;
    totalTurns += turns;
    lengths.insert(path.cells.size());
    squares += (length - mean) * (length - mean);
    if (length > longest || (length == longest && turns > longestTurns)) {
      longest = length;
      longestTurns = turns;
    }
  }
  // Width 2 asks for 1 turn, width 3 for 2, and wider boards for 3. The longest path is the one
  // judged, and among equally long ones the one with most turns.
  const int windingTurns = std::min(3, puzzle.width - 1);
  interest.acceptable =
      !straight && (k == 1 || (lengths.size() > 1 && longest > mean)) && longestTurns >= windingTurns;
  const double empty = std::max(1.0, cells - 2.0 * k);
  // Adds the longest path's share of the board, the relative spread of lengths and the density of
  // turns. On a 4 x 4 board with paths of 6 and 10 cells and 6 turns in all: 10/16 + 2/8 + 0.5 x
  // 6/12 = 1.125.
  interest.score = longest / cells + std::sqrt(squares / k) / mean + 0.5 * totalTurns / empty;
  return interest;
}

LinesGenerator::LinesGenerator(const GeneratorOptions& options) : _options(options) {
  if (options.width < 2) {
    _optionsError = "width must be at least 2";
  } else if (options.width > 16) {
    _optionsError = "width must be at most 16";
  } else if (options.pairs < 1) {
    // Three cells per pair is the minimum: two ends and an empty cell between them.
    _optionsError = "pairs must be at least 1";
  } else if (options.pairs * 3 > options.width * options.width) {
    _optionsError = "a " + std::to_string(options.width) + " x " + std::to_string(options.width) +
                    " grid holds at most " + std::to_string(options.width * options.width / 3) + " pairs";
  }
  _options.candidates = std::max(1, options.candidates);
  _options.maxAttempts = std::max(1, options.maxAttempts);
  std::uint64_t s = options.seed;
  // SplitMix advances s on each call, so the words differ even for seed 0. xoshiro could never
  // leave an all-zero state.
  for (std::uint64_t& word : _state) word = SplitMix(s);
}

std::uint64_t LinesGenerator::NextRandom() {
  // xoshiro256**
  const std::uint64_t result = Rotl(_state[1] * 5, 7) * 9;
  const std::uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = Rotl(_state[3], 45);
  return result;
}

int LinesGenerator::Below(int bound) {
  // Rejection keeps the draw exactly uniform.
  const std::uint64_t range = static_cast<std::uint64_t>(bound);
  // The limit is a multiple of the bound, so each remainder is equally likely below it. For bound
  // 3, UINT64_MAX is itself a multiple and only that one value is redrawn. The bound must be at
  // least 1.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t r = 0;
  do {
    r = NextRandom();
  } while (r >= limit);
  return static_cast<int>(r % range);
}

void LinesGenerator::RandomCovering(std::vector<int>& order) {
  const int w = _options.width;
  const int n = w * w;
  order.resize(n);
  // Starts from a snake, in which consecutive cells are neighbours: 0 1 2 5 4 3 6 7 8 on a board 3
  // wide.
  for (int y = 0; y < w; ++y) {
    for (int x = 0; x < w; ++x) order[y * w + x] = y * w + (y % 2 == 0 ? x : w - 1 - x);
  }
  std::vector<int> at(n);
  for (int i = 0; i < n; ++i) at[order[i]] = i;
  // Backbite: join an end to one of its neighbours and reverse the stretch
  // between, which keeps a path through every cell.
  const int moves = 10 * n;
  for (int m = 0; m < moves; ++m) {
    const bool front = Below(2) == 0;
    const int end = front ? order.front() : order.back();
    int neighbours[4];
    // Neighbours fills the array while the index is being worked out, so the element is read
    // afterwards. Width is at least 2, so a cell has two or more neighbours.
    const int pick = neighbours[Below(Neighbours(end, w, neighbours))];
    const int i = at[pick];
    if (front) {
      if (i == 1) continue;
      // In the snake above, front 0 may pick cell 3 at i = 5: 0 1 2 5 4 turns into 4 5 2 1 0, and
      // 0 now stands next to 3. At i = 1 the pick already follows the end, so nothing would
      // change.
      std::reverse(order.begin(), order.begin() + i);
      for (int j = 0; j < i; ++j) at[order[j]] = j;
    } else {
      if (i == n - 2) continue;
      std::reverse(order.begin() + i + 1, order.end());
      for (int j = i + 1; j < n; ++j) at[order[j]] = j;
    }
  }
}

// A covering of the board by paths, with each cell's path.
struct LinesGenerator::Covering {
  int width = 0;
  std::vector<std::vector<int>> paths;
  std::vector<int> owner;

  // Move changes paths but not owner, so this has to run before Flaws or another Move. The paths
  // cover the board, so every entry is overwritten and none needs clearing.
  void Index() {
    for (std::size_t p = 0; p < paths.size(); ++p) {
      for (int c : paths[p]) owner[c] = static_cast<int>(p);
    }
  }

  // What the search avoids: 2 x 2 blocks of one path (where a path can nearly
  // always be rerouted, so grids with them are seldom unique), straight paths
  // and partners in neighbouring cells.
  int Flaws() const {
    int flaws = 0;
    const int w = width;
    for (int y = 0; y + 1 < w; ++y) {
      for (int x = 0; x + 1 < w; ++x) {
        const int c = x + y * w;
        const int o = owner[c];
        if (owner[c + 1] == o && owner[c + w] == o && owner[c + w + 1] == o) ++flaws;
      }
    }
    for (const std::vector<int>& path : paths) {
      const int a = path.front();
      const int b = path.back();
      if (std::abs(a % w - b % w) + std::abs(a / w - b / w) == 1) ++flaws;
      bool turns = false;
      for (std::size_t i = 2; i < path.size() && !turns; ++i) {
        // Along a straight run the cell number changes by a constant step. On a board 4 wide, 4 5
        // 6 is straight and 4 5 9 turns.
        turns = path[i] - path[i - 1] != path[i - 1] - path[i - 2];
      }
      if (!turns) ++flaws;
    }
    return flaws;
  }
};

// Moves one random path end onto a neighbouring cell. Returns false if that would change nothing
// or leave the other path under three cells; the chosen path may have been reversed by then, which
// leaves the covering the same.
bool LinesGenerator::Move(Covering& covering) {
  const int w = covering.width;
  const int p = Below(static_cast<int>(covering.paths.size()));
  std::vector<int>& path = covering.paths[p];
  if (Below(2) == 0) std::reverse(path.begin(), path.end());
  const int end = path.back();
  int neighbours[4];
  const int q = neighbours[Below(Neighbours(end, w, neighbours))];
  const int o = covering.owner[q];
  if (o == p) {
    const auto i = std::find(path.begin(), path.end(), q) - path.begin();
    if (i + 2 == static_cast<long>(path.size())) return false;
    std::reverse(path.begin() + i + 1, path.end());
    return true;
  }
  // The end steps onto another path, which splits there: one part joins this
  // path, the rest stays a path of its own if it keeps three cells.
  std::vector<int>& other = covering.paths[o];
  const long i = std::find(other.begin(), other.end(), q) - other.begin();
  const long size = static_cast<long>(other.size());
  if (Below(2) == 0) {
    if (size - i - 1 < 3) return false;
    // Appends the other path's head backwards, starting at q. With other = a b c d e f and q = c,
    // c b a is appended and d e f stays. The branch below takes the tail from q on in its existing
    // order.
    path.insert(path.end(), other.rend() - i - 1, other.rend());
    other.erase(other.begin(), other.begin() + i + 1);
  } else {
    if (i < 3) return false;
    path.insert(path.end(), other.begin() + i, other.end());
    other.erase(other.begin() + i, other.end());
  }
  return true;
}

void LinesGenerator::Reshape(Covering& covering) {
  // A walk over coverings with the same number of paths that keeps moves
  // which do not add flaws, and now and then one that does, to get out of
  // dead ends.
  int flaws = covering.Flaws();
  const int steps = 40 * covering.width * covering.width;
  Covering trial;
  for (int step = 0; step < steps && flaws > 0; ++step) {
    // Works on a copy, because Move edits in place and a rejected step must leave the covering as
    // it was.
    trial = covering;
    if (!Move(trial)) continue;
    trial.Index();
    const int f = trial.Flaws();
    if (f <= flaws || Below(16) == 0) {
      std::swap(covering, trial);
      flaws = f;
    }
  }
}

std::optional<GeneratedGrid> LinesGenerator::Next() {
  if (!_optionsError.empty()) return std::nullopt;
  const int w = _options.width;
  const int n = w * w;
  const int k = _options.pairs;
  std::optional<GeneratedGrid> best;
  int found = 0;
  std::vector<int> order;
  std::vector<int> cuts;
  for (int attempt = 1; attempt <= _options.maxAttempts; ++attempt) {
    RandomCovering(order);
    // A uniform split of the spare cells over the pieces (stars and bars),
    // so lengths vary freely.
    const int spare = n - 3 * k;
    const int slots = spare + k - 1;
    cuts.clear();
    // The options check keeps spare at 0 or more, so there are enough slots for k - 1 distinct
    // cuts and the loop can end.
    while (static_cast<int>(cuts.size()) < k - 1) {
      const int c = Below(slots);
      if (std::find(cuts.begin(), cuts.end(), c) == cuts.end()) cuts.push_back(c);
    }
    std::sort(cuts.begin(), cuts.end());
    Covering covering{w, {}, std::vector<int>(n, 0)};
    int start = 0;
    for (int line = 1; line <= k; ++line) {
      // The gap before, between or after cuts is a piece's extra length. With w = 4 and k = 3,
      // spare is 7 and slots 9; cuts 2 and 6 give extras 2, 3, 2 and lengths 5, 6, 5, which add up
      // to 16.
      const int extra = line < k ? cuts[line - 1] - (line >= 2 ? cuts[line - 2] + 1 : 0)
                                 : slots - (k >= 2 ? cuts[k - 2] + 1 : 0);
      const int length = 3 + extra;
      covering.paths.emplace_back(order.begin() + start, order.begin() + start + length);
      start += length;
    }
    covering.Index();
    Reshape(covering);
    // Reshape can run out of steps with flaws left; such a covering is dropped before the solver
    // is called.
    if (covering.Flaws() > 0) continue;

    Grid puzzle = Grid::Square(w, std::vector<std::int32_t>(n, 0));
    for (int line = 1; line <= k; ++line) {
      puzzle.cells[covering.paths[line - 1].front()] = line;
      puzzle.cells[covering.paths[line - 1].back()] = line;
    }
    Analysis analysis = _solver.Analyse(puzzle, UNIQUENESS_LIMIT, true);
    if (analysis.solutions != 1 || !analysis.solution) continue;
    const Interest interest = RateInterest(puzzle, *analysis.solution);
    if (!interest.acceptable) continue;
    if (!best || interest.score > best->score) {
      best = GeneratedGrid{std::move(puzzle), std::move(*analysis.solution), interest.score, 0};
    }
    // Updated even when this grid did not win, so it counts the attempts up to the latest
    // acceptable grid, not the one that made the best.
    best->attempts = attempt;
    if (++found >= _options.candidates) break;
  }
  // Too few acceptable grids within maxAttempts gives no result, even if a best one exists.
  if (found < _options.candidates) return std::nullopt;
  return best;
}

}  // namespace tv::lines
