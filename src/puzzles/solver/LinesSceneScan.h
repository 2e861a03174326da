#pragma once
// Finds the lines grids in scene files without knowing the scene schema: any
// JSON object with an integer "gridWidth" and an array "gridMatrix" is a
// lines puzzle; its "gridMatrixCompleted", when present, is the stored
// solution. Grids are named by file and JSON pointer.
//
// A template over the JSON document type (written against nlohmann::json's
// interface: is_object, items, is_array, is_number_integer, get, parse with
// exceptions off) so that this library needs no JSON dependency; the content
// tool and the tests instantiate it with the same type. Never throws for bad
// input: unreadable files, broken JSON and malformed grids become entries of
// SceneScan::errors. Pure apart from reading the files; thread-safe.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/solver/LinesLevelCheck.h"

namespace tv::lines {

struct SceneScan {
  int files = 0;                    // scene files read
  std::vector<LevelGrid> grids;     // in file order, then document order
  std::vector<std::string> errors;  // "<file>: <pointer>: <what>" or "<file>: <what>"
};

// The suffix that marks a scene file when a directory is walked.
inline constexpr std::string_view SCENE_SUFFIX = ".scene.json";

namespace scan_detail {

inline std::string EscapePointerToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

template <typename Json>
bool ReadCells(const Json& array, std::vector<std::int32_t>& out) {
  if (!array.is_array()) return false;
  out.clear();
  for (const auto& v : array) {
    if (!v.is_number_integer()) return false;
    const auto value = v.template get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
    out.push_back(static_cast<std::int32_t>(value));
  }
  return true;
}

}  // namespace scan_detail

// Walks a parsed document; depth is bounded by the parser.
template <typename Json>
void CollectLevelGrids(const Json& node, const std::string& source, const std::string& pointer, SceneScan& scan) {
  if (node.is_object()) {
    const auto width = node.find("gridWidth");
    const auto matrix = node.find("gridMatrix");
    if (width != node.end() && matrix != node.end() && width->is_number_integer()) {
      const std::string where = source + ": " + (pointer.empty() ? "/" : pointer);
      LevelGrid level{source, pointer.empty() ? "/" : pointer, {}, std::nullopt};
      const auto w = width->template get<std::int64_t>();
      std::vector<std::int32_t> cells;
      if (w < 1 || w > 1024) {
        scan.errors.push_back(where + ": gridWidth " + std::to_string(w) + " is out of range");
      } else if (!scan_detail::ReadCells(*matrix, cells)) {
        scan.errors.push_back(where + ": gridMatrix is not an array of 32-bit integers");
      } else {
        level.grid = Grid::Square(static_cast<int>(w), std::move(cells));
        const auto completed = node.find("gridMatrixCompleted");
        if (completed != node.end()) {
          std::vector<std::int32_t> solved;
          if (scan_detail::ReadCells(*completed, solved)) {
            level.completed = std::move(solved);
          } else {
            scan.errors.push_back(where + ": gridMatrixCompleted is not an array of 32-bit integers");
          }
        }
        scan.grids.push_back(std::move(level));
      }
    }
    for (const auto& [key, child] : node.items()) {
      CollectLevelGrids(child, source, pointer + "/" + scan_detail::EscapePointerToken(key), scan);
    }
  } else if (node.is_array()) {
    std::size_t i = 0;
    for (const auto& child : node) {
      CollectLevelGrids(child, source, pointer + "/" + std::to_string(i++), scan);
    }
  }
}

template <typename Json>
void ScanSceneText(std::string_view text, const std::string& source, SceneScan& scan) {
  const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) {
    scan.errors.push_back(source + ": not valid JSON");
    return;
  }
  ++scan.files;
  CollectLevelGrids(document, source, "", scan);
}

// A scene file, or every *.scene.json below a directory (sorted by path).
template <typename Json>
SceneScan ScanScenes(const std::filesystem::path& path) {
  SceneScan scan;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(path, ec)) {
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (it->is_regular_file(ec) && name.size() > SCENE_SUFFIX.size() &&
          name.compare(name.size() - SCENE_SUFFIX.size(), SCENE_SUFFIX.size(), SCENE_SUFFIX) == 0) {
        files.push_back(it->path());
      }
    }
    if (ec) scan.errors.push_back(path.string() + ": cannot list: " + ec.message());
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      scan.errors.push_back(file.string() + ": cannot read");
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ScanSceneText<Json>(text.str(), file.string(), scan);
  }
  return scan;
}

}  // namespace tv::lines
