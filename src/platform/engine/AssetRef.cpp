#include "platform/engine/AssetRef.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv {

std::string ResolveAssetPath(const std::string& relative) {
  if (relative.empty() || relative[0] == '/') return relative;
  std::string root = World::HasCurrent() ? World::Current().sceneManager().assetsRoot() : std::string("assets");
  return root.empty() ? relative : root + "/" + relative;
}

}  // namespace tv
