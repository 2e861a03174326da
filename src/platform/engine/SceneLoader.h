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
//                    {"<ComponentType>": {"<field>": VALUE}}},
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
#include <string>

#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"

namespace tv {

Status BuildSceneFromFile(World& world, Scene& scene, const std::string& path, const std::string& assetsRoot);
// Builds from already parsed JSON (tests, tools).
Status BuildSceneFromJson(World& world, Scene& scene, const json& root, const std::string& fileName,
                          const std::string& assetsRoot);

// Deep copy of `original` (all components and field values; references into
// the copied subtree point at the copies). The copy is live at once (Awake,
// OnEnable when active) in the active scene, or under `parent`.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// Loads a prefab file and makes it live; nullptr (logged) on error.
GameObject* InstantiatePrefab(const std::string& prefabPath, Transform* parent = nullptr);

// "Root/Child/Leaf".
std::string PathOf(const GameObject* object);
ojson DumpObject(const GameObject& object);
// Every loaded scene with its objects, components and fields.
ojson DumpWorld(const World& world);

}  // namespace tv
