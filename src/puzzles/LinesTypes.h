#pragma once
// The value types of the lines puzzle: the step direction of a segment and
// the segment record itself (one per drawn cell). Segments are run-time
// values kept in PuzzleLines' lists; each holds one line object cloned from
// the puzzle's line template, destroyed when the segment is removed.
#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Reflection.h"
#include "platform/math/Vector.h"

namespace tv {

enum class Direction : std::int32_t { up = 0, down = 1, left = 2, right = 3, none = 4 };

}  // namespace tv

TV_ENUM_NAMES(tv::Direction, "up", "down", "left", "right", "none")

namespace tv {

class PuzzleLines;
class RectTransform;
class UILineRenderer;

struct SegmentDirection {
  Direction direction = Direction::none;
  std::int32_t indexAtTarget = 0;
};

// A rectangle as four floats (x, y, width, height).
struct SegmentBounds {
  float x = 0, y = 0, width = 0, height = 0;
};

struct LineSegment {
  int gridPosition = 0;
  int index = 0;
  Ref<UILineRenderer> myLine;
  Vector2i myCoords;
  Direction myDirection = Direction::none;
  Ref<RectTransform> lineRT;
  Ref<PuzzleLines> myPuzzle;
  std::vector<SegmentDirection> availableDirections;
  SegmentBounds boundaries;
  float squareSize = 0;
  float spaceSize = 0;
  float cummulativeDeltaX = 0;
  float cummulativeDeltaY = 0;
  Direction originDirection = Direction::none;
  bool isSet = false;

  Vector2i MyCoords() const { return myCoords; }
  Direction MyDirection() const { return myDirection; }
  bool IsSet() const { return isSet; }
};

}  // namespace tv
