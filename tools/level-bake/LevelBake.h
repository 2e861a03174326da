#pragma once
// The level bake: a level source (assets/levels/<scene>.level.json) becomes
// the text of a scene file.
//
// Level source: {"objects": [OBJECT, ...]} in the scene-file form of
// SceneLoader.h, where objects are mostly prefab instances with "set" values
// for the prefabs' override points (PrefabParams.h), and references may name
// an object by its unique name ("@Name") instead of its path: the wiring.
//
// Steps: read the source into a staged scene of a private World (no component
// callbacks), prefabs expanded and overrides applied; refuse duplicate names
// among siblings (paths would be ambiguous) and wiring names that are missing
// or not unique; run the registered builders (Builders.h); dump the scene in
// the compact form (SceneLoader.h) as readable JSON text. The same sources
// give the same bytes. Any failure gives one message naming the source file,
// the object path and the field, and no text.
//
// Needs every component kind registered (RegisterAllComponents). Not
// thread-safe (one World is current at a time).
#include <string>

namespace tv {

struct BakeResult {
  bool ok = false;
  std::string sceneName;  // the source's file name without ".level.json"
  std::string text;       // the scene file, when ok
  std::string error;      // one line, when not ok
};

// `assetsRoot`: where prefab, material and asset paths start.
BakeResult BakeLevel(const std::string& sourcePath, const std::string& assetsRoot);

// Bakes and writes <outDir>/<scene>.scene.json (through a temporary file,
// so a failed bake leaves the old scene as it was); false with `error`.
bool BakeLevelToDir(const std::string& sourcePath, const std::string& assetsRoot, const std::string& outDir,
                    std::string& error);

}  // namespace tv
