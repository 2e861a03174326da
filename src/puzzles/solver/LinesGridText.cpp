/*
 * Parses text line by line, gathering rows into one open grid that a blank line or the end of the
 * text closes. The first row of a block fixes the width that later rows must match. An error stops
 * the parse at once: grids already closed stay in the output, and the open one is dropped.
 */
#include "puzzles/solver/LinesGridText.h"

#include <charconv>
#include <cstdint>

namespace tv::lines {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool ParseSymbol(char c, std::int32_t& value) {
  if (c == '.' || c == '0') {
    value = 0;
  } else if (c >= '1' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'Z') {
    value = 10 + (c - 'A');
  } else {
    return false;
  }
  return true;
}

bool ParseRow(std::string_view row, std::vector<std::int32_t>& cells, std::string& error) {
  // The caller has trimmed the row, so a blank here lies between cells. "12" is therefore two
  // cells, 1 and 2, while "12 0" is the cells 12 and 0.
  const bool spaced = row.find_first_of(" \t") != std::string_view::npos;
  if (!spaced) {
    for (char c : row) {
      std::int32_t v = 0;
      if (!ParseSymbol(c, v)) {
        error = std::string("unexpected character '") + c + "'";
        return false;
      }
      cells.push_back(v);
    }
    return true;
  }
  while (!row.empty()) {
    row = Trim(row);
    if (row.empty()) break;
    std::size_t end = 0;
    while (end < row.size() && !IsSpace(row[end])) ++end;
    const std::string_view token = row.substr(0, end);
    row.remove_prefix(end);
    if (token == ".") {
      cells.push_back(0);
      continue;
    }
    std::int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    // from_chars stops quietly at the first non-digit, so the pointer test is what rejects "3x";
    // overflow shows up in ec, and negative numbers parse and need their own test.
    if (ec != std::errc() || ptr != token.data() + token.size() || v < 0) {
      error = "bad cell '" + std::string(token) + "'";
      return false;
    }
    cells.push_back(v);
  }
  return true;
}

}  // namespace

bool ParseGridText(std::string_view text, std::vector<TextGrid>& out, std::string& error) {
  TextGrid current;
  bool open = false;
  // Does nothing to out when no grid is open, so repeated blank lines add no empty grids.
  auto finish = [&]() {
    if (open) out.push_back(std::move(current));
    current = TextGrid{};
    open = false;
  };
  int lineNumber = 0;
  // The second condition gives empty text one pass, which leaves through the blank-line branch.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without the npos case, nl + 1 would wrap to 0 on an unterminated last line and the loop
    // would never end.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    line = Trim(line);
    if (line.empty()) {
      finish();
      if (text.empty()) break;
      continue;
    }
    // Skips without calling finish, so a comment between two rows does not split their grid.
    if (line.front() == '#') continue;
    while (true) {
      const std::size_t slash = line.find('/');
      const std::string_view row = Trim(line.substr(0, slash));
      std::vector<std::int32_t> cells;
      std::string rowError;
      // A doubled or trailing '/' leaves an empty row, which is an error and not a block
      // separator.
      if (row.empty() || !ParseRow(row, cells, rowError)) {
        error = "line " + std::to_string(lineNumber) + ": " + (row.empty() ? "empty row" : rowError);
        return false;
      }
      if (!open) {
        open = true;
        current.line = lineNumber;
        current.grid.width = static_cast<int>(cells.size());
      } else if (static_cast<int>(cells.size()) != current.grid.width) {
        error = "line " + std::to_string(lineNumber) + ": row of " + std::to_string(cells.size()) +
                " cells in a grid " + std::to_string(current.grid.width) + " wide";
        return false;
      }
      current.grid.cells.insert(current.grid.cells.end(), cells.begin(), cells.end());
      ++current.grid.height;
      if (slash == std::string_view::npos) break;
      line.remove_prefix(slash + 1);
    }
  }
  // Closes a last block that no blank line follows.
  finish();
  return true;
}

std::optional<Grid> ParseGrid(std::string_view text) {
  std::vector<TextGrid> grids;
  std::string error;
  if (!ParseGridText(text, grids, error) || grids.size() != 1) return std::nullopt;
  return std::move(grids.front().grid);
}

}  // namespace tv::lines
