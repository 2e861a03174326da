#include "platform/engine/AssetRef.h"

#include "platform/engine/AssetPath.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv {

std::string ResolveAssetPath(const std::string& relative) {
  // Scene data was checked when it was read (FieldTraits<AssetRef>); an
  // absolute path here was set by code, which may name any file.
  if (relative.empty() || relative[0] == '/') return relative;
  const std::string root = World::HasCurrent() ? World::Current().sceneManager().assetsRoot() : std::string("assets");
  Result<std::string> joined = JoinAssetPath(root, relative);
  return joined ? std::move(joined).value() : std::string();
}

}  // namespace tv
