/*
 * Registers the converter from a lines grid in text form to a JSON object with its size, cells and
 * number of lines. A single text and an array of rows are first brought into one string, so both
 * forms go through the same parser, and a refusal returns false before `out` is written.
 */
#include "puzzles/LinesGridParam.h"

#include <set>
#include <string>
#include <vector>

#include "platform/engine/PrefabParams.h"
#include "puzzles/solver/LinesGridText.h"

namespace tv {

void RegisterLinesGridParam() {
  RegisterPrefabParamKind("lines-grid", [](const nlohmann::json& value, nlohmann::json& out, std::string& error) {
    std::string text;
    if (value.is_string()) {
      text = value.get<std::string>();
    } else if (value.is_array() && !value.empty()) {
      for (const auto& row : value) {
        if (!row.is_string()) {
          error = "a lines grid is a text (\"1.2/1.2\") or an array of row texts";
          return false;
        }
        // The newline ends the row, so the array ["1.2", "1.2"] is read as two rows.
        text += row.get<std::string>() + "\n";
      }
    } else {
      error = "a lines grid is a text (\"1.2/1.2\") or an array of row texts";
      return false;
    }
    std::vector<lines::TextGrid> grids;
    if (!lines::ParseGridText(text, grids, error)) return false;
    if (grids.size() != 1) {
      error = "expected one lines grid, found " + std::to_string(grids.size());
      return false;
    }
    const lines::Grid& g = grids[0].grid;
    // A set, because each line value stands in the grid more than once: "1.2/1.2" has four
    // numbered cells but gives 2 lines.
    std::set<std::int32_t> lineValues;
    for (std::int32_t c : g.cells)
      if (c != 0) lineValues.insert(c);
    out = {{"width", g.width}, {"height", g.height}, {"cells", g.cells}, {"lines", lineValues.size()}};
    return true;
  });
}

}  // namespace tv
