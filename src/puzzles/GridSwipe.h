#pragma once
// The cells a straight pointer move crosses on a square grid, for drawing
// that forgives fast swipes. Grid units: cell (column c, row r) covers
// [c, c + 1) x [r, r + 1), rows growing downward like the grid's rows. Pure
// values; any thread.
#include <vector>

#include "platform/math/Vector.h"

namespace tv {

// A move that passes a cell corner closer than this (in units of the move's
// length) steps both axes at once: a diagonal step.
inline constexpr float SWIPE_CORNER_TOLERANCE = 1e-3f;

// Fills `out` with the cells from `from`'s cell to `to`'s cell in the order
// the move enters them, `from`'s cell first; cells outside any grid are
// included (the caller skips them). At most `maxCells` cells; a non-finite
// point gives none. `out` is cleared first (callers reuse it: no allocation
// once it has grown).
void CellsCrossed(Vector2 from, Vector2 to, int maxCells, std::vector<Vector2i>& out);

}  // namespace tv
