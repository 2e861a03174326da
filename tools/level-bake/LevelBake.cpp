/*
 * Turns a level source into scene text in memory and then puts it on disk. BakeLevel checks the
 * source's outer shape, builds its objects in a private World, runs the builders and dumps the
 * result; the first step to fail sets the error and leaves ok false. BakeLevelToDir touches the
 * output folder only once the text is complete.
 */
#include "LevelBake.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/base/JsonText.h"
#include "platform/engine/Builders.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

std::string SceneNameOf(const std::string& sourcePath) {
  std::string name = fs::path(sourcePath).filename().string();
  const std::string suffix = ".level.json";
  // A file named just ".level.json" keeps its full name, so the scene name does not end up empty.
  if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  return name;
}

// A multimap keeps every object of a shared name, which lets the resolver count them and refuse
// the name.
void IndexNames(GameObject& o, std::multimap<std::string, GameObject*>& index) {
  index.emplace(o.name, &o);
  for (Transform* c : o.transform().children()) IndexNames(c->gameObject(), index);
}

// Two siblings of one name make every path through them ambiguous.
bool CheckSiblingNames(const std::vector<GameObject*>& siblings, const std::string& file, std::string& error) {
  std::map<std::string, int> seen;
  for (GameObject* o : siblings) {
    if (++seen[o->name] == 2) {
      error = file + ": object '" + PathOf(o) + "': duplicate name '" + o->name + "' among its siblings";
      return false;
    }
  }
  for (GameObject* o : siblings) {
    std::vector<GameObject*> kids;
    for (Transform* c : o->transform().children()) kids.push_back(&c->gameObject());
    if (!CheckSiblingNames(kids, file, error)) return false;
  }
  return true;
}

}  // namespace

BakeResult BakeLevel(const std::string& sourcePath, const std::string& assetsRoot) {
  BakeResult r;
  r.sceneName = SceneNameOf(sourcePath);
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    r.error = sourcePath + ": cannot be read";
    return r;
  }
  std::stringstream text;
  text << in.rdbuf();
  json source = json::parse(text.str(), nullptr, false);
  if (source.is_discarded()) {
    r.error = sourcePath + ": not valid JSON";
    return r;
  }
  if (!source.is_object() || !source.contains("objects")) {
    r.error = sourcePath + ": a level source is {\"objects\": [...]}";
    return r;
  }
  // Refusing other keys makes a misspelt one an error instead of content that silently goes
  // missing.
  for (auto it = source.begin(); it != source.end(); ++it)
    if (it.key() != "objects") {
      r.error = sourcePath + ": unknown key '" + it.key() + "' of a level source";
      return r;
    }

  World world;
  Scene& scene = world.CreateScene(r.sceneName, sourcePath, -1, SceneState::Building);
  std::multimap<std::string, GameObject*> names;
  bool indexed = false;
  SceneBuildOptions options;
  options.prefabsOutsideAssets = true;
  options.resolveName = [&](const std::string& name, LoadContext& ctx) -> GameObject* {
    // The index is built at the first wiring name and not refreshed, so it holds the objects that
    // exist at that moment. A name with no match returns null without calling Fail here.
    if (!indexed) {
      for (GameObject* root : scene.roots) IndexNames(*root, names);
      indexed = true;
    }
    const auto count = names.count(name);
    if (count > 1) {
      ctx.Fail("wiring name '" + name + "' is not unique in the scene (" + std::to_string(count) + " objects)");
      return nullptr;
    }
    return count == 1 ? names.find(name)->second : nullptr;
  };
  if (Status built = BuildSceneFromJson(world, scene, source, sourcePath, assetsRoot, options); !built) {
    r.error = built.error();
    return r;
  }
  std::string error;
  // The sibling check comes first, and || stops there on failure, so builders do not run on a tree
  // with ambiguous paths.
  if (!CheckSiblingNames(scene.roots, sourcePath, error) || !RunBuilders(world, scene, sourcePath, assetsRoot, error)) {
    r.error = error;
    return r;
  }
  DumpOptions dump;
  dump.compact = true;
  r.text = ReadableJson(DumpScene(scene, dump));
  r.ok = true;
  return r;
}

bool BakeLevelToDir(const std::string& sourcePath, const std::string& assetsRoot, const std::string& outDir,
                    std::string& error) {
  BakeResult r = BakeLevel(sourcePath, assetsRoot);
  if (!r.ok) {
    error = r.error;
    return false;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  const fs::path target = fs::path(outDir) / (r.sceneName + ".scene.json");
  // The temporary file sits in the target's own folder, so the rename stays within one file
  // system.
  const fs::path temp = fs::path(outDir) / ("." + r.sceneName + ".scene.json.tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << r.text;
    // Flushing brings out errors such as a full disk before the old scene is replaced. A folder
    // that could not be created also ends up here, as a failed open. The enclosing block closes
    // the stream before the rename, which Windows needs.
    if (!out.flush()) {
      error = target.string() + ": cannot be written";
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // The message is built first because remove overwrites ec.
    error = target.string() + ": cannot be written (" + ec.message() + ")";
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace tv
