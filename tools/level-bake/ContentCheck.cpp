/*
 * Builds scenes in a throwaway World and turns what is wrong with them into ContentProblems.
 * CheckBuildList works out a name and path for each entry and calls CheckSceneFile, which parses
 * the text and passes the JSON to CheckSceneJson, where the rules run. References are only
 * recorded during the build and judged afterwards, when the whole tree can be walked. A scene that
 * does not load yields a single problem and skips the other rules. One claims vector runs through
 * all scenes of a list, so clashes between scenes show up at the end.
 */
#include "ContentCheck.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// "Component.field" for a JSON pointer into the scene file: the component is
// the one the pointer's last "/components/N" step names.
std::string FieldOf(const json& scene, const std::string& pointer) {
  // Searching from the end picks the innermost object's component. For
  // "/objects/0/components/2/color", where that component's type is "Light", the result is
  // "Light.color". A pointer that stops at the component gives just the type, and one without the
  // marker comes back whole.
  const std::string marker = "/components/";
  const size_t at = pointer.rfind(marker);
  if (at == std::string::npos) return pointer;
  const size_t end = pointer.find('/', at + marker.size());
  const std::string componentPointer = pointer.substr(0, end);
  std::string type = "?";
  // A pointer that leads nowhere in this JSON throws; the type then stays "?" and the caller can
  // still report its problem.
  try {
    const json& c = scene.at(json::json_pointer(componentPointer));
    if (c.is_object() && c.contains("type") && c["type"].is_string()) type = c["type"].get<std::string>();
  } catch (const json::exception&) {
  }
  return end == std::string::npos ? type : type + "." + pointer.substr(end + 1);
}

// One reference met during the build. A null target means it did not resolve; otherwise the target
// belongs to the World in CheckSceneJson and must not outlive it.
struct Reference {
  std::string objectPath, jsonPath, path;
  GameObject* target = nullptr;
};

void CountNames(GameObject& o, std::map<std::string, int>& names) {
  ++names[o.name];
  for (Transform* c : o.transform().children()) CountNames(c->gameObject(), names);
}

void RunKindRules(const GameObject& o, ContentReport& report) {
  for (const auto& c : o.components()) ContentRuleRegistry::Get().Run(*c, report);
  for (Transform* c : o.transform().children()) RunKindRules(c->gameObject(), report);
}

// The first step of `path` whose name two siblings share, or empty.
std::string AmbiguousStep(const Scene& scene, const std::string& path) {
  // Walks the path one level at a time. For "A/B", where A has two children named "B", the first
  // pass finds one A and steps into it, and the second counts two and returns "B". A step that
  // matches nothing ends the walk with an empty result, the same as an unambiguous path.
  std::vector<GameObject*> level = scene.roots;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    GameObject* next = nullptr;
    int count = 0;
    for (GameObject* o : level)
      if (o->name == step) {
        // The walk goes on after the first match, because the count must cover the whole level.
        if (!next) next = o;
        ++count;
      }
    if (count > 1) return step;
    if (!next || slash == std::string::npos) return {};
    level.clear();
    for (Transform* c : next->transform().children()) level.push_back(&c->gameObject());
    start = slash + 1;
  }
  return {};
}

}  // namespace

std::vector<ContentProblem> CheckSceneFile(const std::string& scenePath, const std::string& sceneName,
                                           const std::string& assetsRoot, std::vector<ContentClaim>* claims,
                                           const ContentSceneContext& where) {
  ContentReport report(sceneName);
  std::ifstream in(scenePath, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  // With exceptions turned off, bad JSON gives a discarded value instead of a throw. An unreadable
  // file gives a null value, which is not discarded, so the stream is tested separately.
  json file = in ? json::parse(text.str(), nullptr, false) : json();
  if (!in || file.is_discarded()) {
    report.Add({sceneName, "", "", "load", scenePath + (in ? ": not valid JSON" : ": cannot be read")});
    return report.problems();
  }
  return CheckSceneJson(file, scenePath, sceneName, assetsRoot, claims, where);
}

std::vector<ContentProblem> CheckSceneJson(const json& file, const std::string& scenePath, const std::string& sceneName,
                                           const std::string& assetsRoot, std::vector<ContentClaim>* claims,
                                           const ContentSceneContext& where) {
  ContentReport report(sceneName);

  World world;
  Scene& scene = world.CreateScene(sceneName, scenePath, -1, SceneState::Building);
  std::vector<LoadProblem> unresolved;
  std::vector<Reference> references;
  SceneBuildOptions options;
  options.prefabsOutsideAssets = true;
  // Unresolved references collect in this list, and the loop after the build reports one problem
  // for each.
  options.referenceProblems = &unresolved;
  options.onReference = [&references](const LoadContext& at, const std::string& path, GameObject* target) {
    references.push_back({at.objectPath, at.jsonPath, path, target});
  };
  if (Status built = BuildSceneFromJson(world, scene, file, scenePath, assetsRoot, options); !built) {
    report.Add({sceneName, "", "", "load", built.error()});
    return report.problems();
  }
  for (const LoadProblem& p : unresolved)
    report.Add({sceneName, p.objectPath, FieldOf(file, p.jsonPath), "reference-resolves", p.message});

  std::map<std::string, int> names;
  for (GameObject* root : scene.roots) CountNames(*root, names);
  for (const Reference& r : references) {
    if (!r.target) continue;  // reported above
    const std::string field = FieldOf(file, r.jsonPath);
    const std::string step = AmbiguousStep(scene, r.path);
    if (!step.empty()) {
      report.Add({sceneName, r.objectPath, field, "reference-unambiguous",
                  "'" + r.path + "': two siblings are named '" + step + "'"});
      // Skipping the uniqueness rule here keeps it to one problem for a reference.
      continue;
    }
    // The part before the first slash, or the whole path for a root object. From "Door/Handle", a
    // target "Bulb" under root "Lamp" is a problem when the scene has two objects named "Bulb";
    // the same target referenced from inside "Lamp" is not.
    const std::string referrerRoot = r.objectPath.substr(0, r.objectPath.find('/'));
    const GameObject& targetRoot = r.target->transform().root()->gameObject();
    if (targetRoot.name != referrerRoot && names[r.target->name] > 1)
      report.Add({sceneName, r.objectPath, field, "wiring-name-unique",
                  "'" + r.path + "': " + std::to_string(names[r.target->name]) + " objects are named '" +
                      r.target->name + "'"});
  }
  for (GameObject* root : scene.roots) RunKindRules(*root, report);
  ContentRuleRegistry::Get().RunScene(scene, where, report);
  // Claims are passed on even when the scene has problems, but a scene that failed to build
  // returned earlier and adds none.
  if (claims) claims->insert(claims->end(), report.claims().begin(), report.claims().end());
  return report.problems();
}

std::vector<ContentProblem> CheckBuildList(const std::string& buildListPath, const std::string& assetsRoot,
                                           bool gameList) {
  std::ifstream in(buildListPath, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  json list = in ? json::parse(text.str(), nullptr, false) : json();
  // The order matters: is_object must hold before ["scenes"] is used, as indexing another kind of
  // value by key throws.
  if (!in || list.is_discarded() || !list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    return {{fs::path(buildListPath).filename().string(), "", "", "load",
             buildListPath + ": a build list is {\"scenes\": [\"scenes/x.scene.json\", ...]}"}};
  const std::string listName = fs::path(buildListPath).filename().string();
  std::vector<ContentProblem> out;
  std::vector<ContentClaim> claims;
  std::vector<std::string> names;
  const int count = static_cast<int>(list["scenes"].size());
  for (const json& entry : list["scenes"]) {
    const int index = static_cast<int>(names.size());
    if (!entry.is_string()) {
      out.push_back({listName, "", "", "load", buildListPath + ": a build list entry is a path"});
      // The empty name keeps names.size() equal to the entry's position. If entry 1 is not a
      // string, entry 2 still gets index 2.
      names.emplace_back();
      continue;
    }
    const std::string rel = entry.get<std::string>();
    std::string name = fs::path(rel).filename().string();
    if (name.ends_with(".scene.json")) name.resize(name.size() - std::string(".scene.json").size());
    names.push_back(name);
    const std::string found = SceneManager::BuildListEntryPath(buildListPath, assetsRoot, rel);
    // When the lookup hands rel back unchanged, the path is joined to assetsRoot; any other result
    // is used as it is.
    const std::string file = found == rel ? (fs::path(assetsRoot) / rel).string() : found;
    for (ContentProblem& p : CheckSceneFile(file, name, assetsRoot, &claims, {index, count, gameList}))
      out.push_back(std::move(p));
  }
  if (gameList) {
    ContentReport listReport(listName);
    ContentRuleRegistry::Get().RunList(names, listReport);
    for (const ContentProblem& p : listReport.problems()) out.push_back(p);
  }
  // This has to wait for the last scene, since the first and last may claim the same value.
  for (ContentProblem& p : DuplicateClaims(claims)) out.push_back(std::move(p));
  return out;
}

}  // namespace tv
