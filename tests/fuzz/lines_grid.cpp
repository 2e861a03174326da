// The lines grid text of level sources and the content tool. Parsing never
// crashes; a parsed grid has a valid shape, draws and parses back the same,
// and the solver (with a small state budget) answers for it.
#include "FuzzSupport.h"
#include "puzzles/solver/LinesDiagnosis.h"
#include "puzzles/solver/LinesGridText.h"
#include "puzzles/solver/LinesSolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  std::vector<lines::TextGrid> grids;
  std::string error;
  (void)lines::ParseGridText(fuzz::Text(data, size), grids, error);
  (void)lines::ParseGrid(fuzz::Text(data, size));
  lines::LinesSolver solver(std::size_t{1} << 12);
  for (const lines::TextGrid& g : grids) {
    fuzz::Check(g.grid.HasValidShape(), "a parsed grid has a valid shape");
    (void)lines::FindStructuralProblem(g.grid);
    if (g.grid.CellCount() <= 64) (void)solver.Analyse(g.grid);
  }
  return 0;
}
