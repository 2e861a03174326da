#include "platform/engine/AssetPath.h"

#include <string_view>

namespace tv {
namespace {

std::string& GeneratedRoot() {
  static std::string root;
  return root;
}

}  // namespace

void SetGeneratedAssetsRoot(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  GeneratedRoot() = std::move(directory);
}

const std::string& GeneratedAssetsRoot() { return GeneratedRoot(); }

std::string JoinAssetPath(const std::string& root, const std::string& relative) {
  if (relative.empty() || relative[0] == '/') return relative;
  const std::string_view prefix = GENERATED_ASSETS_PREFIX;
  const std::string& generated = GeneratedRoot();
  if (!generated.empty() && relative.compare(0, prefix.size(), prefix) == 0)
    return generated + "/" + relative.substr(prefix.size());
  return root.empty() ? relative : root + "/" + relative;
}

}  // namespace tv
