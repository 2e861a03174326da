/*
 * Judges a stored level grid by solving it and comparing the stored completed cells with the
 * solver's answer. The first failed check sets the message and returns with ok still false; the
 * analysis stays in the verdict either way.
 */
#include "puzzles/solver/LinesLevelCheck.h"

namespace tv::lines {

LevelGridVerdict CheckLevelGrid(LinesSolver& solver, const LevelGrid& level) {
  LevelGridVerdict verdict;
  verdict.analysis = solver.Analyse(level.grid, UNIQUENESS_LIMIT, true);
  const Analysis& a = verdict.analysis;
  if (a.solutions == 0) {
    verdict.message = std::string("no solution (") + ProblemName(a.finding.problem) + "): " + a.finding.reason;
    return verdict;
  }
  // The solver caps its count at the limit, so reaching it means at least that many.
  if (a.solutions >= UNIQUENESS_LIMIT) {
    verdict.message = "2 or more solutions; a level grid needs exactly one";
    return verdict;
  }
  if (!level.completed) {
    verdict.message = "no gridMatrixCompleted stored; help needs the solution";
    return verdict;
  }
  const std::vector<std::int32_t>& stored = *level.completed;
  // The solution is present here: it was requested above, and a count of zero has already
  // returned.
  const std::vector<std::int32_t>& solved = a.solution->cells;
  // Must precede the loop, which indexes stored by the solution's size.
  if (stored.size() != solved.size()) {
    verdict.message = "gridMatrixCompleted has " + std::to_string(stored.size()) + " cells, the grid " +
                      std::to_string(solved.size());
    return verdict;
  }
  for (std::size_t c = 0; c < solved.size(); ++c) {
    if (stored[c] != solved[c]) {
      verdict.message = "gridMatrixCompleted differs from the only solution at cell " + std::to_string(c) +
                        ": stored " + std::to_string(stored[c]) + ", solution " + std::to_string(solved[c]);
      return verdict;
    }
  }
  verdict.ok = true;
  return verdict;
}

}  // namespace tv::lines
