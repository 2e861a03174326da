#pragma once
// The content rule for a lines grid stored in a level: exactly one solution,
// and the stored completed grid is that solution. Used by the content tool,
// by the test over the shipped scenes, and by the game when a level loads.
// Pure functions apart from the solver's scratch buffers (see LinesSolver).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "puzzles/solver/LinesSolver.h"

namespace tv::lines {

// One puzzle's grids as a level stores them.
struct LevelGrid {
  std::string source;   // where it came from (file name), for messages
  std::string pointer;  // JSON pointer of the puzzle object inside the source
  Grid grid;            // gridMatrix as a gridWidth x gridWidth grid
  std::optional<std::vector<std::int32_t>> completed;  // gridMatrixCompleted, when stored
};

struct LevelGridVerdict {
  bool ok = false;
  Analysis analysis;    // solutions counted to UNIQUENESS_LIMIT, with one solution
  std::string message;  // empty when ok; otherwise one line saying what is wrong
};

LevelGridVerdict CheckLevelGrid(LinesSolver& solver, const LevelGrid& level);

}  // namespace tv::lines
