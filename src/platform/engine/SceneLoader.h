#pragma once
// Scene files, prefabs, Instantiate and dumps.
//
// Scene file (JSON):
//   {"objects": [OBJECT, ...]}
// OBJECT:
//   {"name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//    "components": [{"type": "Door", "enabled": true, "<field>": VALUE, ...}],
//    "children": [OBJECT, ...]}
// or a prefab instance:
//   {"prefab": "prefabs/door.prefab.json", "name": "...", "position": ...,
//    "overrides": {"<path below the prefab root, \"\" for the root>":
//                    {"<ComponentType>": {"<field>": VALUE},
//                     "children": [OBJECT, ...]}},   (added below that object)
//    "children": [OBJECT, ...]}
// A prefab file is {"object": OBJECT}; object paths inside it are relative to
// its root. In a scene file, object paths start at a root object's name
// ("Canvas/Menu/PlayButton"). A "RectTransform" component replaces the
// object's Transform.
//
// Any error (not JSON, unknown component or field, wrong type, missing
// reference, a prefab that cannot be read) fails the whole file with one
// message naming the file, the object and the JSON path; nothing of it is
// kept.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"

namespace tv {

Status BuildSceneFromFile(World& world, Scene& scene, const std::string& path, const std::string& assetsRoot);
// Builds from already parsed JSON (tests, tools).
Status BuildSceneFromJson(World& world, Scene& scene, const json& root, const std::string& fileName,
                          const std::string& assetsRoot);

// A reference that did not resolve, where it was written.
struct LoadProblem {
  std::string objectPath, jsonPath, message;
};
// For the content tools.
struct SceneBuildOptions {
  // Resolves "@Name" references (the level bake's wiring); null refuses them.
  std::function<GameObject*(const std::string& name, LoadContext&)> resolveName;
  // When set, a reference that does not resolve is recorded here (left null)
  // and the load goes on, so a check can report every one; else it fails.
  std::vector<LoadProblem>* referenceProblems = nullptr;
  // Told of every path reference of the scene's own objects as it is
  // resolved (target null when missing), with where it was written.
  std::function<void(const LoadContext& at, const std::string& path, GameObject* target)> onReference;
  // The project's own level sources (the bake, the content check): their
  // prefab paths may lead outside the assets root (the test fixtures'
  // prefabs). Scene files the game loads keep them inside.
  bool prefabsOutsideAssets = false;
};
Status BuildSceneFromJson(World& world, Scene& scene, const json& root, const std::string& fileName,
                          const std::string& assetsRoot, const SceneBuildOptions& options);

// A prefab file (path under assetsRoot) built as staged objects of `scene`
// under `parent` (no callbacks run: editor-time builders); the error when it
// cannot be built (what was built of it is destroyed).
Result<GameObject*> BuildPrefabStaged(World& world, Scene& scene, Transform* parent, const std::string& prefabPath,
                                      const std::string& assetsRoot);

// Deep copy of `original` (all components and field values; references into
// the copied subtree point at the copies). The copy is live at once (Awake,
// OnEnable when active) in the active scene, or under `parent`.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// The same deep copy as staged objects of `scene` under `parent` (no
// callbacks run: editor-time builders copy templates of the scene they build).
GameObject* InstantiateStaged(World& world, Scene& scene, const GameObject& original, Transform* parent);
// Loads a prefab file and makes it live; nullptr (logged) on error.
GameObject* InstantiatePrefab(const std::string& prefabPath, Transform* parent = nullptr);

// "Root/Child/Leaf".
std::string PathOf(const GameObject* object);

// Dumps are scene-file text: what they write loads back to the same objects,
// and dumping that again gives the same text. Rotations are written as Euler
// degrees in (-180, 180], rounded to 1e-4, so the text is a fixed point.
struct DumpOptions {
  // Leaves out what equals the loader's defaults (tag, layer, active, pose,
  // enabled, and fields equal to those of a new component): the form of the
  // baked scene files.
  bool compact = false;
};
// The object with every component (a RectTransform as the first one) and
// its children, as one OBJECT of a scene file.
ojson DumpObject(const GameObject& object, const DumpOptions& options = {});
// {"objects": [...]}: the scene's roots in order, as BuildSceneFromJson reads them.
ojson DumpScene(const Scene& scene, const DumpOptions& options = {});
// {"scenes": [{"name", "buildIndex", "objects"}, ...]}: every loaded scene;
// each entry is itself a scene file the loader reads.
ojson DumpWorld(const World& world);

}  // namespace tv
