/*
 * Turns a path from scene data into one below the assets root or the generated folder, checking it
 * by text alone, without touching the disk. The generated folder is one string shared by the whole
 * process, so setting it changes every later join.
 */
#include "platform/engine/AssetPath.h"

#include <cctype>
#include <string_view>

namespace tv {
namespace {

std::string& GeneratedRoot() {
  static std::string root;
  return root;
}

bool IsAbsolute(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  // A drive letter ("C:...") names a place outside any folder too.
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Compares whole parts between either kind of slash, so "a/../b" and "a\..\b" are caught while
// "a..b" passes.
bool ClimbsOut(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

// Trailing slashes go because joining adds one; a lone "/" is kept.
void SetGeneratedAssetsRoot(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  GeneratedRoot() = std::move(directory);
}

const std::string& GeneratedAssetsRoot() { return GeneratedRoot(); }

Result<std::string> JoinAssetPath(const std::string& root, const std::string& relative) {
  if (relative.empty()) return relative;
  if (IsAbsolute(relative)) return Failure{"\"" + relative + "\" is an absolute path; refused"};
  if (ClimbsOut(relative)) return Failure{"\"" + relative + "\" climbs out of the assets folder with \"..\"; refused"};
  const std::string_view prefix = GENERATED_ASSETS_PREFIX;
  const std::string& generated = GeneratedRoot();
  // With the folder "/out", "generated/sounds/x.wav" becomes "/out/sounds/x.wav": the prefix is
  // replaced, not kept.
  if (!generated.empty() && relative.compare(0, prefix.size(), prefix) == 0)
    return generated + "/" + relative.substr(prefix.size());
  if (root.empty()) return relative;
  return root + "/" + relative;
}

// The required final slash stops "/fonts" from matching "/fonts2/a.ttf"; the folder itself does
// not count as inside.
bool IsInsideFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && folder.back() == '/' && path.size() > folder.size() &&
         path.compare(0, folder.size(), folder) == 0 && !ClimbsOut(path);
}

}  // namespace tv
