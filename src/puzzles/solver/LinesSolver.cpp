#include "puzzles/solver/LinesSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <string>

namespace tv::lines {

namespace {

constexpr int MAX_SLOTS = 64;
// Labels index small tables in Encode; lines beyond this are refused as too large.
constexpr int MAX_LABEL = 255;

// The grid as the programme walks it: `w` columns (the cut's length), dense
// line numbers 1..lines, and the way back to the caller's cells.
struct Board {
  int w = 0;
  int h = 0;
  int lines = 0;
  int slots = 0;
  int bits = 0;
  std::uint64_t labelMask = 0;
  std::vector<int> colour;          // per working cell: 0 empty, 1..lines
  std::vector<int> originalCell;    // working cell -> caller's cell
  std::vector<std::int32_t> lineValue;  // dense line -> caller's line value
};

bool BuildBoard(const Grid& grid, Board& board) {
  const bool transpose = grid.width > grid.height;
  board.w = transpose ? grid.height : grid.width;
  board.h = transpose ? grid.width : grid.height;
  const int n = grid.CellCount();
  board.colour.assign(n, 0);
  board.originalCell.assign(n, 0);
  std::map<std::int32_t, int> dense;
  for (std::int32_t v : grid.cells) {
    if (v != 0) dense.emplace(v, 0);
  }
  board.lineValue.assign(1, 0);
  for (auto& [value, index] : dense) {
    index = static_cast<int>(board.lineValue.size());
    board.lineValue.push_back(value);
  }
  board.lines = static_cast<int>(dense.size());
  for (int y = 0; y < board.h; ++y) {
    for (int x = 0; x < board.w; ++x) {
      const int original = transpose ? grid.Cell(y, x) : grid.Cell(x, y);
      const int working = x + y * board.w;
      board.originalCell[working] = original;
      const std::int32_t v = grid.cells[original];
      board.colour[working] = v == 0 ? 0 : dense[v];
    }
  }
  board.slots = board.w + 1;
  // Open fragments take two slots each, so labels stay below lines + slots / 2 + 1.
  const unsigned maxLabel = static_cast<unsigned>(board.lines + board.slots / 2);
  board.bits = std::max(1, static_cast<int>(std::bit_width(maxLabel)));
  if (board.slots > MAX_SLOTS || board.bits * board.slots > 63 || maxLabel + 1 > MAX_LABEL) return false;
  board.labelMask = (std::uint64_t{1} << board.bits) - 1;
  return true;
}

using Labels = std::array<int, MAX_SLOTS>;

void Decode(const Board& b, std::uint64_t key, Labels& out) {
  for (int i = 0; i < b.slots; ++i) {
    out[i] = static_cast<int>((key >> (i * b.bits)) & b.labelMask);
  }
}

// Renames open fragments in order of first appearance so that equal cuts meet
// in one state. (Plugs cannot be pruned for crossing: two ends of one line may
// each join an end of the same open fragment.)
void Encode(const Board& b, Labels& labels, bool shiftRow, std::uint64_t& key) {
  std::array<int, MAX_LABEL + 1> rename{};
  int nextOpen = b.lines + 1;
  for (int i = 0; i < b.slots; ++i) {
    int& v = labels[i];
    if (v > b.lines) {
      int& r = rename[v];
      if (r == 0) r = nextOpen++;
      v = r;
    }
  }
  key = 0;
  for (int i = b.slots - 1; i >= 0; --i) key = (key << b.bits) | static_cast<std::uint64_t>(labels[i]);
  if (shiftRow) key = (key << b.bits) & ((std::uint64_t{1} << (b.bits * b.slots)) - 1);
}

// Replaces the far end of open fragment `open` (outside the two slots being
// consumed) with `with`.
void Relabel(const Board& b, Labels& labels, int x, int open, int with) {
  for (int i = 0; i < b.slots; ++i) {
    if (i != x && i != x + 1 && labels[i] == open) {
      labels[i] = with;
      return;
    }
  }
}

// Joins the two plugs meeting in an empty cell; false when that would join
// two lines or close a loop.
bool JoinPlugs(const Board& b, Labels& labels, int x, int p, int q) {
  const bool pLine = p <= b.lines;
  const bool qLine = q <= b.lines;
  if (pLine && qLine) return p == q;
  if (pLine) {
    Relabel(b, labels, x, q, p);
  } else if (qLine) {
    Relabel(b, labels, x, p, q);
  } else {
    if (p == q) return false;
    Relabel(b, labels, x, q, p);
  }
  return true;
}

// A plug may not run into an anchor of another line.
bool MayEnter(const Board& b, int plug, int cell) {
  const int c = b.colour[cell];
  return c == 0 || plug > b.lines || plug == c;
}

// Calls emit(key, right, down) for every way cell `cell` can be filled from
// state `key`; right/down tell which edges leave the cell. Stops early when
// emit returns false.
template <typename Emit>
void Expand(const Board& b, std::uint64_t key, int cell, Emit&& emit) {
  const int x = cell % b.w;
  const int y = cell / b.w;
  const bool lastInRow = x + 1 == b.w;
  Labels base{};
  Decode(b, key, base);
  const int left = base[x];
  const int up = base[x + 1];
  const int colour = b.colour[cell];
  const bool anchor = colour != 0;
  const bool canRight = !lastInRow && !(anchor && b.colour[cell + 1] != 0);
  const bool canDown = y + 1 < b.h && !(anchor && b.colour[cell + b.w] != 0);

  auto put = [&](Labels labels, int down, int right) {
    labels[x] = down;
    labels[x + 1] = right;
    std::uint64_t out = 0;
    Encode(b, labels, lastInRow, out);
    return emit(out, right != 0, down != 0);
  };

  if (anchor) {
    if (left != 0 && up != 0) return;
    const int in = left != 0 ? left : up;
    if (in != 0) {
      if (in <= b.lines) {
        if (in != colour) return;
        put(base, 0, 0);
      } else {
        Labels labels = base;
        Relabel(b, labels, x, in, colour);
        put(labels, 0, 0);
      }
      return;
    }
    if (canDown && !put(base, colour, 0)) return;
    if (canRight) put(base, 0, colour);
    return;
  }

  if (left != 0 && up != 0) {
    Labels labels = base;
    if (JoinPlugs(b, labels, x, left, up)) put(labels, 0, 0);
    return;
  }
  const int in = left != 0 ? left : up;
  if (in != 0) {
    if (canDown && MayEnter(b, in, cell + b.w) && !put(base, in, 0)) return;
    if (canRight && MayEnter(b, in, cell + 1)) put(base, 0, in);
    return;
  }
  if (!canDown || !canRight) return;
  const int below = b.colour[cell + b.w];
  const int beside = b.colour[cell + 1];
  if (below != 0 && beside != 0 && below != beside) return;
  const int fresh = b.lines + b.slots / 2 + 1;
  put(base, fresh, fresh);
}

Solution BuildSolution(const Grid& grid, const Board& b, const std::vector<std::uint8_t>& rightEdge,
                       const std::vector<std::uint8_t>& downEdge) {
  const int n = grid.CellCount();
  std::vector<std::array<int, 2>> links(n, {-1, -1});
  auto link = [&](int a, int c) {
    const int oa = b.originalCell[a];
    const int oc = b.originalCell[c];
    (links[oa][0] < 0 ? links[oa][0] : links[oa][1]) = oc;
    (links[oc][0] < 0 ? links[oc][0] : links[oc][1]) = oa;
  };
  for (int c = 0; c < n; ++c) {
    if (rightEdge[c]) link(c, c + 1);
    if (downEdge[c]) link(c, c + b.w);
  }
  Solution solution;
  solution.cells.assign(n, 0);
  for (int line = 1; line <= b.lines; ++line) {
    const std::int32_t value = b.lineValue[line];
    int start = -1;
    for (int c = 0; c < n && start < 0; ++c) {
      if (grid.cells[c] == value) start = c;
    }
    Path path{value, {}};
    int previous = -1;
    int current = start;
    while (current >= 0 && static_cast<int>(path.cells.size()) <= n) {
      path.cells.push_back(current);
      solution.cells[current] = value;
      const int next = links[current][0] != previous ? links[current][0] : links[current][1];
      previous = current;
      current = next;
    }
    solution.paths.push_back(std::move(path));
  }
  return solution;
}

}  // namespace

void LinesSolver::Table::Clear(std::size_t expected) {
  keys.clear();
  counts.clear();
  std::size_t capacity = 64;
  while (capacity < expected * 2) capacity *= 2;
  if (slots.size() != capacity) {
    slots.assign(capacity, -1);
  } else {
    std::fill(slots.begin(), slots.end(), -1);
  }
  slotMask = capacity - 1;
}

void LinesSolver::Table::Add(std::uint64_t key, std::uint64_t count, std::uint64_t limit) {
  if ((keys.size() + 1) * 2 > slots.size()) {
    slots.assign(slots.size() * 2, -1);
    slotMask = slots.size() - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      std::uint64_t h = (keys[i] * 0x9E3779B97F4A7C15ull) >> 17;
      while (slots[h & slotMask] >= 0) ++h;
      slots[h & slotMask] = static_cast<std::int32_t>(i);
    }
  }
  std::uint64_t h = (key * 0x9E3779B97F4A7C15ull) >> 17;
  while (true) {
    std::int32_t& slot = slots[h & slotMask];
    if (slot < 0) {
      slot = static_cast<std::int32_t>(keys.size());
      keys.push_back(key);
      counts.push_back(std::min(count, limit));
      return;
    }
    if (keys[slot] == key) {
      std::uint64_t& c = counts[slot];
      c = (limit - c < count) ? limit : c + count;
      return;
    }
    ++h;
  }
}

LinesSolver::LinesSolver(std::size_t maxStates) : _maxStates(maxStates) {}

Analysis LinesSolver::Analyse(const Grid& grid, std::uint64_t limit, bool wantSolution) {
  Analysis result;
  limit = std::max<std::uint64_t>(limit, 1);
  result.finding = FindStructuralProblem(grid);
  if (result.finding.problem != Problem::None) return result;

  Board board;
  if (!BuildBoard(grid, board)) {
    result.finding = {Problem::TooLarge, 0, -1,
                      "a cut of " + std::to_string(std::min(grid.width, grid.height)) + " cells with " +
                          std::to_string(board.lines) + " lines does not fit the solver's state"};
    return result;
  }
  const int n = grid.CellCount();
  std::vector<std::vector<std::uint64_t>> layers;
  if (wantSolution) layers.reserve(n + 1);

  _current.Clear(1);
  _current.Add(0, 1, limit);
  for (int cell = 0; cell < n && _current.Size() > 0; ++cell) {
    if (wantSolution) layers.push_back(_current.keys);
    _next.Clear(_current.Size());
    for (std::size_t i = 0; i < _current.Size(); ++i) {
      const std::uint64_t count = _current.counts[i];
      Expand(board, _current.keys[i], cell, [&](std::uint64_t key, bool, bool) {
        _next.Add(key, count, limit);
        return true;
      });
      if (_next.Size() > _maxStates) break;
    }
    if (_next.Size() > _maxStates) {
      result.finding = {Problem::TooLarge, 0, -1,
                        "the search would keep more than " + std::to_string(_maxStates) + " states"};
      return result;
    }
    std::swap(_current, _next);
  }
  for (std::size_t i = 0; i < _current.Size(); ++i) {
    if (_current.keys[i] == 0) result.solutions = _current.counts[i];
  }
  if (result.solutions == 0) {
    result.finding = {Problem::NoCovering, 0, -1,
                      "no set of disjoint paths links every pair and covers every cell"};
    return result;
  }
  if (!wantSolution) return result;

  // Walk back from the finished state, each step taking the first earlier
  // state that leads to the one already chosen; every kept state is reachable,
  // so this always succeeds.
  std::vector<std::uint8_t> rightEdge(n, 0);
  std::vector<std::uint8_t> downEdge(n, 0);
  std::uint64_t target = 0;
  for (int cell = n - 1; cell >= 0; --cell) {
    bool found = false;
    for (std::uint64_t from : layers[cell]) {
      Expand(board, from, cell, [&](std::uint64_t key, bool right, bool down) {
        if (key != target) return true;
        rightEdge[cell] = right;
        downEdge[cell] = down;
        found = true;
        return false;
      });
      if (found) {
        target = from;
        break;
      }
    }
  }
  result.solution = BuildSolution(grid, board, rightEdge, downEdge);
  return result;
}

std::uint64_t LinesSolver::CountSolutions(const Grid& grid, std::uint64_t limit) {
  return Analyse(grid, limit, false).solutions;
}

std::optional<Solution> LinesSolver::Solve(const Grid& grid) {
  return Analyse(grid, 1, true).solution;
}

}  // namespace tv::lines
