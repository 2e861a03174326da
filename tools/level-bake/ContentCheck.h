#pragma once
// The content check: reads a baked scene headless through the component
// registry, without running any component callback, and checks what level
// code relies on. One ContentProblem per finding (ContentRules.h), with the
// rule that failed:
//   load                  the scene file does not load (bad JSON, unknown
//                         component or field, wrong value type)
//   reference-resolves    a reference names no object (or one without the
//                         referenced component)
//   reference-unambiguous a step of a reference's path names two siblings
//   wiring-name-unique    a reference that leaves its root object's tree
//                         points at an object whose name is not unique in
//                         the scene (level code and scripts know it by name)
// then the rules component kinds registered (ContentRuleRegistry), then the
// whole-scene rules (per-level ones for a game build list) and, for a game
// build list, the scene-list rules.
//
// Needs every component kind registered (RegisterAllComponents). Not
// thread-safe (one World is current at a time).
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/ContentRules.h"

namespace tv {

// `claims`, when given, gets the values the scene's rules claimed for the
// whole build list; `where` says where the scene stands in that list.
std::vector<ContentProblem> CheckSceneFile(const std::string& scenePath, const std::string& sceneName,
                                           const std::string& assetsRoot,
                                           std::vector<ContentClaim>* claims = nullptr,
                                           const ContentSceneContext& where = {});

// The same for a scene already parsed (`scenePath` names it in problems and
// is where its relative prefab paths start).
std::vector<ContentProblem> CheckSceneJson(const json& file, const std::string& scenePath, const std::string& sceneName,
                                           const std::string& assetsRoot,
                                           std::vector<ContentClaim>* claims = nullptr,
                                           const ContentSceneContext& where = {});

// Every scene of a build list ({"scenes": ["scenes/x.scene.json", ...]},
// paths under assetsRoot); a build list that cannot be read is one "load"
// problem. A value claimed by two scenes (a level's save key) is a problem
// of the later claim. `gameList` false: a test build list (a menu and
// fixture levels), not held to the game's scene-list and per-level rules.
std::vector<ContentProblem> CheckBuildList(const std::string& buildListPath, const std::string& assetsRoot,
                                           bool gameList = true);

}  // namespace tv
