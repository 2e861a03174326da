#pragma once
// Where an asset path written in scene data leads: below the assets root, or,
// for a path starting with GENERATED_ASSETS_PREFIX ("generated/sounds/x.wav",
// "generated/textures/stone.png"), below the folder of the files the build
// generates (tools/asset-gen) when that folder is set. Every loader of scene
// assets (materials, textures, meshes, sprites, fonts, sounds) joins paths
// here, so they all find generated files the same way.
//
// The generated folder is process-wide: the application sets it at start-up
// from the folder search (app/DataFolders.h); empty (the default) leaves
// "generated/..." paths under the assets root. Main thread.
#include <string>

namespace tv {

inline constexpr const char* GENERATED_ASSETS_PREFIX = "generated/";

void SetGeneratedAssetsRoot(std::string directory);
const std::string& GeneratedAssetsRoot();

// `relative` joined below `root` (or below the generated folder, see above).
// Absolute paths are kept as they are; an empty root keeps the path relative.
std::string JoinAssetPath(const std::string& root, const std::string& relative);

}  // namespace tv
