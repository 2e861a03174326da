#include "platform/engine/AssetRef.h"

#include "platform/engine/AssetPath.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv {

std::string ResolveAssetPath(const std::string& relative) {
  const std::string root = World::HasCurrent() ? World::Current().sceneManager().assetsRoot() : std::string("assets");
  return JoinAssetPath(root, relative);
}

}  // namespace tv
