#pragma once
// Where an asset path written in scene data (scene, prefab, material) leads:
// below the assets root, or, for a path starting with GENERATED_ASSETS_PREFIX
// ("generated/sounds/x.wav"), below the folder of the files the build
// generates (tools/asset-gen) when that folder is set. Every loader of scene
// assets (materials, textures, meshes, sprites, fonts, sounds) joins paths
// here, so they all find generated files the same way.
//
// Such paths stay inside their folder: an absolute path, or one with a ".."
// part, is refused, so an edited or downloaded file cannot make the game read
// files elsewhere; each loader logs its usual one line (with the reason) and
// uses its usual fallback. The command line's --scene FILE is the user's own
// choice and is not checked here.
//
// The generated folder is process-wide: the application sets it at start-up
// from the folder search (app/DataFolders.h); empty (the default) leaves
// "generated/..." paths under the assets root. Main thread.
#include <string>

#include "platform/base/Result.h"

namespace tv {

inline constexpr const char* GENERATED_ASSETS_PREFIX = "generated/";

void SetGeneratedAssetsRoot(std::string directory);
const std::string& GeneratedAssetsRoot();

// `relative` joined below `root` (or below the generated folder, see above);
// an empty root keeps the path relative, an empty path stays empty. Fails,
// naming why, for a path that escapes.
Result<std::string> JoinAssetPath(const std::string& root, const std::string& relative);

// Whether `path` lies inside `folder` (absolute, ending in '/') with no ".."
// part: for the one outside folder a loader also reads (the system's fonts).
bool IsInsideFolder(const std::string& path, const std::string& folder);

}  // namespace tv
