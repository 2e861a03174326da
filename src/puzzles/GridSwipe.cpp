/*
 * Walks a straight move from cell border to cell border, stepping over whichever border the move
 * reaches first, until it stands in the end point's cell or the cell limit is reached.
 */
#include "puzzles/GridSwipe.h"

#include <cmath>
#include <limits>

namespace tv {

void CellsCrossed(Vector2 from, Vector2 to, int maxCells, std::vector<Vector2i>& out) {
  out.clear();
  if (maxCells <= 0 || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
      !std::isfinite(to.y))
    return;
  // Far-off points would only add cells outside the grid (and overflow int).
  constexpr float FAR = 1e6f;
  if (std::fabs(from.x) > FAR || std::fabs(from.y) > FAR || std::fabs(to.x) > FAR || std::fabs(to.y) > FAR) return;
  // Floor, not a plain cast: -0.5 belongs to cell -1, while a cast would put it in cell 0.
  Vector2i cell{static_cast<int>(std::floor(from.x)), static_cast<int>(std::floor(from.y))};
  const Vector2i last{static_cast<int>(std::floor(to.x)), static_cast<int>(std::floor(to.y))};
  out.push_back(cell);
  const float dx = to.x - from.x, dy = to.y - from.y;
  constexpr float NEVER = std::numeric_limits<float>::infinity();
  const int stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0;
  const int stepY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  // t of the next vertical / horizontal cell border along the move (0..1).
  float nextX = stepX > 0 ? (static_cast<float>(cell.x) + 1 - from.x) / dx
                : stepX < 0 ? (from.x - static_cast<float>(cell.x)) / -dx
                            : NEVER;
  float nextY = stepY > 0 ? (static_cast<float>(cell.y) + 1 - from.y) / dy
                : stepY < 0 ? (from.y - static_cast<float>(cell.y)) / -dy
                            : NEVER;
  // One whole cell takes 1/|dx| of the move. From x 0.5 to 2.5, dx is 2: the first border lies at
  // t 0.25, perX is 0.5 and the second border at 0.75.
  const float perX = stepX != 0 ? 1.0f / std::fabs(dx) : NEVER;
  const float perY = stepY != 0 ? 1.0f / std::fabs(dy) : NEVER;
  // The end test compares cells, not t. An axis that has reached its last coordinate is not
  // stepped again, so rounding in nextX or nextY cannot carry the walk past `last`.
  while (cell != last && static_cast<int>(out.size()) < maxCells) {
    const bool xLeft = cell.x != last.x, yLeft = cell.y != last.y;
    if (xLeft && yLeft && std::fabs(nextX - nextY) <= SWIPE_CORNER_TOLERANCE) {
      cell.x += stepX;
      cell.y += stepY;
      nextX += perX;
      nextY += perY;
    } else if (xLeft && (!yLeft || nextX < nextY)) {
      cell.x += stepX;
      nextX += perX;
    } else {
      cell.y += stepY;
      nextY += perY;
    }
    out.push_back(cell);
  }
}

}  // namespace tv
