/*
 * Turns scene and prefab JSON into staged world objects, deep-copies object trees, and writes
 * objects back out as scene JSON. A Builder walks the JSON depth first, and each prefab file gets
 * a nested Builder with its own LoadContext, so its references resolve below its own root. Fixups
 * gathered during the walk run once the objects exist, which lets a reference name an object
 * written later. Copying takes two passes for the same reason: create everything and map old
 * handles to new ones, then clone the fields. Built or copied objects stay staged until
 * World::GoLive is called on them.
 */
#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/PrefabParams.h"
#include "platform/engine/SceneManager.h"

namespace tv {
namespace {

// Reads the whole file first, then parses the text. `out` is assigned only after a successful
// parse; on failure it keeps its old value and `error` starts with the path. An empty file ends up
// as empty text, which the parser reports as a syntax error.
bool ReadJsonFile(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    out = json::parse(ss.str());
  } catch (const json::parse_error& e) {
    // The library's message quotes the bytes it read; the file may not be
    // ours to show (any path can be given on the command line).
    error = path + ": not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const json::out_of_range&) {
    // A number past what a double holds ("1e3000") is reported as out of range, not as a syntax error.
    error = path + ": not valid JSON (a number too large to read)";
    return false;
  }
  return true;
}

// Walks one JSON document and creates its objects in `scene`. The methods move ctx.jsonPath and
// ctx.objectPath to the value about to be read, because an error is reported at the place they
// hold. A false or null result means the error is already in ctx and the walk has to stop.
struct Builder {
  World& world;
  Scene* scene;
  LoadContext& ctx;
  // How many prefab files the walk is inside: 0 for the document it started with, one more for
  // each nested Builder.
  int prefabDepth = 0;
  // Lets relative prefab paths bypass JoinAssetPath. It is handed on to nested Builders, so
  // prefabs inside prefabs follow the same rule.
  bool prefabsOutsideAssets = false;

  // Sets only the parts of the pose that the entry has, so a prefab instance keeps the prefab's
  // position, rotation or scale where it gives none. jsonPath names the field while it loads and
  // returns to the object at the end; after a failure it stays on the bad field.
  bool ReadTransform(const json& entry, GameObject& go) {
    Transform& t = go.transform();
    Vector3 v;
    Quaternion q;
    std::string base = ctx.jsonPath;
    if (entry.contains("position")) {
      ctx.jsonPath = base + "/position";
      if (!FieldTraits<Vector3>::Load(entry["position"], v, ctx)) return false;
      t.SetLocalPosition(v);
    }
    if (entry.contains("rotation")) {
      ctx.jsonPath = base + "/rotation";
      if (!FieldTraits<Quaternion>::Load(entry["rotation"], q, ctx)) return false;
      t.SetLocalRotation(q);
    }
    if (entry.contains("scale")) {
      ctx.jsonPath = base + "/scale";
      if (!FieldTraits<Vector3>::Load(entry["scale"], v, ctx)) return false;
      t.SetLocalScale(v);
    }
    ctx.jsonPath = base;
    return true;
  }

  // Serves new objects and prefab instances alike. For an instance `go` already holds the prefab's
  // values, and an absent key leaves them as they are, so no default may be written here for a
  // missing key.
  bool ReadHeader(const json& entry, GameObject& go) {
    std::string base = ctx.jsonPath;
    auto str = [&](const char* key, std::string& out) {
      if (!entry.contains(key)) return true;
      ctx.jsonPath = base + "/" + key;
      return FieldTraits<std::string>::Load(entry[key], out, ctx);
    };
    if (!str("tag", go.tag)) return false;
    if (entry.contains("layer")) {
      ctx.jsonPath = base + "/layer";
      if (!FieldTraits<int>::Load(entry["layer"], go.layer, ctx)) return false;
    }
    if (entry.contains("active")) {
      ctx.jsonPath = base + "/active";
      bool a = true;
      if (!FieldTraits<bool>::Load(entry["active"], a, ctx)) return false;
      go.SetActive(a);
    }
    ctx.jsonPath = base;
    return ReadTransform(entry, go);
  }

  // Adds the components in list order. For each one the registry supplies the type, the component
  // is put on the object, and only then are its enabled flag and its fields read into it. The
  // first bad entry ends the load.
  bool ReadComponents(const json& entry, GameObject& go) {
    if (!entry.contains("components")) return true;
    const json& list = entry["components"];
    std::string base = ctx.jsonPath + "/components";
    if (!list.is_array()) {
      ctx.jsonPath = base;
      return ctx.Fail("\"components\" must be an array");
    }
    for (size_t i = 0; i < list.size(); ++i) {
      ctx.jsonPath = base + "/" + std::to_string(i);
      const json& cj = list[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        return ctx.Fail("a component needs a \"type\"");
      std::string typeName = cj["type"].get<std::string>();
      const ComponentType* type = ComponentRegistry::Get().Find(typeName);
      if (!type) return ctx.Fail("unknown component type '" + typeName + "'");
      Component* comp;
      // A transform type takes the place of the object's present Transform instead of being
      // attached beside it. The static_cast relies on isTransform being set only for types derived
      // from Transform.
      if (type->isTransform) {
        auto created = type->create();
        auto* t = static_cast<Transform*>(created.release());
        go.ReplaceTransform(std::unique_ptr<Transform>(t));
        comp = t;
      } else {
        comp = &go.AttachComponent(type->create());
      }
      if (cj.contains("enabled")) {
        bool e = true;
        std::string at = ctx.jsonPath;
        ctx.jsonPath = at + "/enabled";
        if (!FieldTraits<bool>::Load(cj["enabled"], e, ctx)) return false;
        ctx.jsonPath = at;
        comp->SetEnabled(e);
      }
      // The loader gets the whole entry, "type" and "enabled" included, so it has to accept those
      // two keys next to the fields.
      if (!type->load(*comp, cj, ctx)) return false;
    }
    return true;
  }

  // Builds one OBJECT and its subtree, and returns it staged, or nullptr with the error in ctx.
  // parentPath is the parent's path within the current document, empty for a root: "Canvas/Menu"
  // with the name "PlayButton" gives "Canvas/Menu/PlayButton".
  GameObject* BuildObject(const json& entry, Transform* parent, const std::string& parentPath) {
    if (!entry.is_object()) {
      ctx.Fail("an object must be a JSON object");
      return nullptr;
    }
    std::string name = "GameObject";
    if (entry.contains("name")) {
      if (!entry["name"].is_string()) {
        ctx.Fail("\"name\" must be a string");
        return nullptr;
      }
      name = entry["name"].get<std::string>();
    }
    static const char* const kKeys[] = {"name",       "tag",      "layer",    "active",    "position", "rotation",
                                        "scale",      "components", "children", "prefab", "overrides", "set"};
    // Keys are checked before anything is created, so a misspelt key fails the load instead of
    // being silently ignored. ctx.objectPath still names the enclosing object at this point, which
    // is why it is set by hand for the message. A new object key must be added to kKeys or it is
    // refused here.
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
        ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.jsonPath += "/" + it.key();
        ctx.Fail("unknown key '" + it.key() + "' of an object");
        return nullptr;
      }
    if (!entry.contains("prefab"))
      for (const char* k : {"overrides", "set"})
        if (entry.contains(k)) {
          ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
          ctx.jsonPath += std::string("/") + k;
          ctx.Fail(std::string("\"") + k + "\" belongs to a prefab instance");
          return nullptr;
        }
    std::string objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    // The enclosing object's path, put back once the whole subtree is built so the next sibling
    // starts from it. An early return leaves the failing object's path in ctx.
    std::string savedObject = ctx.objectPath;
    ctx.objectPath = objectPath;
    GameObject* go = nullptr;
    if (entry.contains("prefab")) {
      go = BuildPrefabInstance(entry, parent, objectPath);
      if (!go) return nullptr;
      // When the entry gives no name, `name` still holds the default and the prefab root keeps its
      // own.
      go->name = name == "GameObject" ? go->name : name;
      // Components of the instance come after the prefab's own.
      if (!ReadComponents(entry, *go)) return nullptr;
    } else {
      go = &world.CreateStagedObject(name, scene, parent);
      if (!ReadHeader(entry, *go) || !ReadComponents(entry, *go)) return nullptr;
    }
    if (entry.contains("children")) {
      const json& kids = entry["children"];
      std::string base = ctx.jsonPath + "/children";
      if (!kids.is_array()) {
        ctx.jsonPath = base;
        ctx.Fail("\"children\" must be an array");
        return nullptr;
      }
      for (size_t i = 0; i < kids.size(); ++i) {
        std::string saved = ctx.jsonPath;
        ctx.jsonPath = base + "/" + std::to_string(i);
        // The Transform is asked for here, after the components, because a component entry can
        // replace it; a pointer taken earlier would refer to the old one.
        if (!BuildObject(kids[i], &go->transform(), objectPath)) return nullptr;
        ctx.jsonPath = saved;
      }
    }
    ctx.objectPath = savedObject;
    return go;
  }

  // Builds the prefab's object tree in a context of its own, resolves its internal references,
  // then lays the instance's data over it: first the header keys, then the overrides. BuildObject
  // adds the instance's own components and children after this returns, so later steps see the
  // results of earlier ones. An error inside the prefab is passed on to ctx with the prefix "in
  // prefab: ".
  GameObject* BuildPrefabInstance(const json& entry, Transform* parent, const std::string& objectPath) {
    if (!entry["prefab"].is_string()) {
      ctx.Fail("\"prefab\" must be a file path");
      return nullptr;
    }
    // Depths 0 to 8 pass, so nine prefab files can be open inside one another and the tenth is
    // refused. Without this a prefab that includes itself would recurse until the stack ran out.
    if (prefabDepth > 8) {
      ctx.Fail("prefabs nested too deeply (a prefab that includes itself?)");
      return nullptr;
    }
    const std::string written = entry["prefab"].get<std::string>();
    // With prefabsOutsideAssets a relative path is simply appended to the root: "assets" and
    // "../fixtures/door.json" give "assets/../fixtures/door.json". Empty and absolute paths go
    // through JoinAssetPath even then, and its refusal becomes the load error.
    Result<std::string> joined = prefabsOutsideAssets && !written.empty() && written[0] != '/'
                                     ? Result<std::string>(ctx.assetsRoot.empty() ? written : ctx.assetsRoot + "/" + written)
                                     : JoinAssetPath(ctx.assetsRoot, written);
    if (!joined) {
      ctx.Fail("prefab path " + joined.error());
      return nullptr;
    }
    const std::string prefabPath = std::move(joined).value();
    json prefab;
    std::string error;
    if (!ReadJsonFile(prefabPath, prefab, error)) {
      ctx.Fail("prefab " + error);
      return nullptr;
    }
    if (!prefab.is_object() || !prefab.contains("object")) {
      ctx.Fail("prefab '" + prefabPath + "' has no \"object\"");
      return nullptr;
    }
    json body;
    PrefabParamError paramError;
    // Works out the object to build from the prefab file and the instance's "set" values, null
    // when it has none. The error location has two readings: with inPrefab it is a place in the
    // prefab file, otherwise it is relative to the instance entry and is appended to jsonPath.
    if (!ExpandPrefabParams(prefab, entry.contains("set") ? &entry["set"] : nullptr, body, paramError)) {
      if (paramError.inPrefab) {
        ctx.Fail("prefab '" + prefabPath + "', at " + paramError.at + ": " + paramError.message);
      } else {
        ctx.jsonPath += paramError.at;
        ctx.Fail(paramError.message + " (prefab '" + entry["prefab"].get<std::string>() + "')");
      }
      return nullptr;
    }
    // Inside the prefab, names and paths are the prefab's own.
    LoadContext inner;
    inner.file = prefabPath;
    inner.assetsRoot = ctx.assetsRoot;
    inner.jsonPath = "/object";
    // Refers to the outermost context at every depth: a prefab within a prefab takes over
    // ctx.scene rather than linking to the prefab around it.
    inner.scene = ctx.scene ? ctx.scene : &ctx;
    GameObject* root = nullptr;
    // Captures `root` by reference because it is still null here and is assigned only when
    // BuildObject returns; the fixups below run after that. An empty path or "." means the prefab
    // root, and other paths start below it, so the root's own name is not part of them.
    inner.resolve = [&root](const std::string& p) -> GameObject* {
      if (!root) return nullptr;
      if (p.empty() || p == ".") return root;
      Transform* t = root->transform().Find(p);
      return t ? &t->gameObject() : nullptr;
    };
    Builder b{world, scene, inner, prefabDepth + 1, prefabsOutsideAssets};
    root = b.BuildObject(body, parent, "");
    if (root) {
      // These run before the instance's header and overrides are applied, so the prefab's
      // references resolve against its own tree and not against children the instance adds.
      for (auto& f : inner.fixups)
        if (!f(inner)) break;
    }
    if (!root || !inner.error.empty()) {
      ctx.Fail("in prefab: " + inner.error);
      return nullptr;
    }
    // Instance header and overrides are read in the scene's own context.
    if (!ReadHeader(entry, *root)) return nullptr;
    if (entry.contains("overrides")) {
      const json& ov = entry["overrides"];
      std::string base = ctx.jsonPath + "/overrides";
      if (!ov.is_object()) {
        ctx.jsonPath = base;
        ctx.Fail("\"overrides\" must be an object");
        return nullptr;
      }
      for (auto it = ov.begin(); it != ov.end(); ++it) {
        ctx.jsonPath = base + "/" + it.key();
        // Find starts below the root, so the key "Frame/Handle" means the Handle child of the
        // root's child Frame, and the empty key has to be handled apart.
        Transform* t = it.key().empty() ? &root->transform() : root->transform().Find(it.key());
        if (!t) {
          ctx.Fail("override of missing prefab object '" + it.key() + "'");
          return nullptr;
        }
        if (!it.value().is_object()) {
          ctx.Fail("an override maps component types to fields");
          return nullptr;
        }
        for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
          std::string at = base + "/" + it.key() + "/" + ct.key();
          ctx.jsonPath = at;
          // "children" is a reserved key among the component type names: its value is a list of
          // objects to add, not a set of fields.
          if (ct.key() == "children") {
            if (!BuildOverrideChildren(ct.value(), *t, objectPath, it.key())) return nullptr;
            continue;
          }
          const ComponentType* type = ComponentRegistry::Get().Find(ct.key());
          if (!type) {
            ctx.Fail("unknown component type '" + ct.key() + "'");
            return nullptr;
          }
          Component* target = nullptr;
          // Takes the first component with this type name, so with two of the same type on one
          // object an override reaches the earlier one. Overrides change existing components and
          // do not add missing ones.
          for (const auto& c : t->gameObject().components())
            if (c->TypeName() == ct.key()) {
              target = c.get();
              break;
            }
          if (!target) {
            ctx.Fail("prefab object '" + it.key() + "' has no " + ct.key());
            return nullptr;
          }
          if (!type->load(*target, ct.value(), ctx)) return nullptr;
        }
      }
    }
    return root;
  }

  // Objects an instance adds under an object inside its prefab, after that
  // object's own children; read in the scene's own context.
  bool BuildOverrideChildren(const json& kids, Transform& under, const std::string& instancePath,
                             const std::string& innerPath) {
    if (!kids.is_array()) {
      ctx.Fail("\"children\" of an override must be an array");
      return false;
    }
    const std::string base = ctx.jsonPath;
    const std::string parentPath = innerPath.empty() ? instancePath : instancePath + "/" + innerPath;
    for (size_t i = 0; i < kids.size(); ++i) {
      ctx.jsonPath = base + "/" + std::to_string(i);
      if (!BuildObject(kids[i], &under, parentPath)) return false;
    }
    return true;
  }
};

// Splits the path at its first slash: "Canvas/Menu/PlayButton" looks for a root "Canvas" and then
// for "Menu/PlayButton" below it. Root names may repeat; a root that lacks the rest of the path is
// passed over and the next one of that name is tried, so the first full match wins.
GameObject* ResolveInScene(Scene* scene, const std::string& path) {
  if (!scene) return nullptr;
  std::string_view p = path;
  size_t slash = p.find('/');
  std::string_view rootName = p.substr(0, slash);
  for (GameObject* r : scene->roots) {
    if (r->name != rootName) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().Find(p.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace

Status BuildSceneFromJson(World& world, Scene& scene, const json& root, const std::string& fileName,
                          const std::string& assetsRoot) {
  return BuildSceneFromJson(world, scene, root, fileName, assetsRoot, SceneBuildOptions{});
}

// Builds all the root objects first and runs the fixups afterwards. An error is returned without
// destroying what was already built in `scene`; SceneManager::Fail does that for scenes it loads.
Status BuildSceneFromJson(World& world, Scene& scene, const json& root, const std::string& fileName,
                          const std::string& assetsRoot, const SceneBuildOptions& options) {
  LoadContext ctx;
  ctx.file = fileName;
  ctx.assetsRoot = assetsRoot;
  ctx.resolveName = options.resolveName;
  Scene* sp = &scene;
  if (options.onReference) {
    // Holds references to the local ctx and the caller's options, so it must not be kept beyond
    // this call. The callback is told of missing targets too, with a null object.
    ctx.resolve = [sp, &ctx, &options](const std::string& p) {
      GameObject* g = ResolveInScene(sp, p);
      options.onReference(ctx, p, g);
      return g;
    };
  } else {
    ctx.resolve = [sp](const std::string& p) { return ResolveInScene(sp, p); };
  }
  if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
    return Failure{fileName + ": a scene file is an object with an \"objects\" array"};
  Builder b{world, &scene, ctx};
  b.prefabsOutsideAssets = options.prefabsOutsideAssets;
  const json& objects = root["objects"];
  // BuildObject's result can be ignored because a failure also fills ctx.error, and that ends the
  // loop before the next object.
  for (size_t i = 0; i < objects.size() && ctx.error.empty(); ++i) {
    ctx.jsonPath = "/objects/" + std::to_string(i);
    b.BuildObject(objects[i], nullptr, "");
  }
  // Without a problem list the first failed reference ends the loop and its error fails the load.
  // With one, the problem is recorded and both error and message are cleared; otherwise the check
  // below would still report a failure after the remaining references had been tried.
  if (ctx.error.empty())
    for (auto& f : ctx.fixups) {
      if (f(ctx)) continue;
      if (!options.referenceProblems) break;
      options.referenceProblems->push_back({ctx.objectPath, ctx.jsonPath, ctx.message});
      ctx.error.clear();
      ctx.message.clear();
    }
  if (!ctx.error.empty()) return Failure{ctx.error};
  return {};
}

Status BuildSceneFromFile(World& world, Scene& scene, const std::string& path, const std::string& assetsRoot) {
  json root;
  std::string error;
  if (!ReadJsonFile(path, root, error)) return Failure{error};
  return BuildSceneFromJson(world, scene, root, path, assetsRoot);
}

// --- Instantiate ------------------------------------------------------------------

namespace {
// First pass of a copy: creates the objects and components, and fills map.remap with original
// handle to copy handle for each of them. Field values are not cloned yet, because a field may
// refer to an object that this recursion has not reached. The pairs collected here tell CopyStaged
// which components to clone afterwards.
GameObject* CloneTree(World& world, const GameObject& src, Scene* scene, Transform* parent, CloneContext& map,
                      std::vector<std::pair<Component*, const Component*>>& pairs, bool& ok) {
  GameObject& dst = world.CreateStagedObject(src.name, scene, parent);
  dst.tag = src.tag;
  dst.layer = src.layer;
  map.remap[src.Handle()] = dst.Handle();
  const auto& comps = src.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    const Component& c = *comps[i];
    const ComponentType* type = ComponentRegistry::Get().Find(c.TypeName());
    Component* copy = nullptr;
    // Component 0 is the object's transform, which CreateStagedObject has already supplied, so it
    // is replaced at most and not attached again. A subclass must be swapped in before the pose is
    // set and the handle recorded, since both have to belong to the final transform.
    if (i == 0) {
      if (type && type->isTransform && c.TypeName() != "Transform") {
        auto created = type->create();
        dst.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(created.release())));
      }
      copy = &dst.transform();
      const Transform& st = static_cast<const Transform&>(c);
      dst.transform().SetLocalPosition(st.localPosition());
      dst.transform().SetLocalRotation(st.localRotation());
      dst.transform().SetLocalScale(st.localScale());
    } else {
      // An unregistered type offers no way to create a copy, so it is logged and left out while
      // the rest of the object is still copied.
      if (!type) {
        LogError("Instantiate: component '", c.TypeName().empty() ? "unregistered" : std::string(c.TypeName()),
                 "' on '", src.name, "' is not registered and cannot be copied");
        ok = false;
        continue;
      }
      copy = &dst.AttachComponent(type->create());
      copy->SetEnabled(c.enabled());
    }
    map.remap[c.Handle()] = copy->Handle();
    if (type) pairs.push_back({copy, &c});
  }
  for (Transform* child : src.transform().children())
    CloneTree(world, child->gameObject(), scene, &dst.transform(), map, pairs, ok);
  dst.SetActive(src.activeSelf());
  return &dst;
}
}  // namespace

namespace {
// Second pass: by now the map covers the whole tree, so a reference from the first child to the
// last one can be redirected to its copy. The result is still staged; going live is up to the
// caller.
GameObject* CopyStaged(World& world, Scene* scene, const GameObject& original, Transform* parent) {
  CloneContext map;
  std::vector<std::pair<Component*, const Component*>> pairs;
  bool ok = true;
  GameObject* copy = CloneTree(world, original, scene, parent, map, pairs, ok);
  for (auto& [dst, src] : pairs) {
    const ComponentType* type = ComponentRegistry::Get().Find(src->TypeName());
    // Transform subclasses (RectTransform) carry fields of their own beyond the
    // pose CloneTree copied; plain transforms are not registered.
    if (type) type->clone(*dst, *src, map);
  }
  return copy;
}
}  // namespace

GameObject* InstantiateStaged(World& world, Scene& scene, const GameObject& original, Transform* parent) {
  return CopyStaged(world, &scene, original, parent);
}

// Copies into the parent's scene, or into the active or default one without a parent. GoLive comes
// last so that the copy's callbacks see cloned fields and redirected references.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  World& world = World::Current();
  Scene* scene = parent ? parent->gameObject().scene() : &world.ActiveOrDefaultScene();
  GameObject* copy = CopyStaged(world, scene, original, parent);
  world.GoLive(*copy);
  return copy;
}

Result<GameObject*> BuildPrefabStaged(World& world, Scene& scene, Transform* parent, const std::string& prefabPath,
                                      const std::string& assetsRoot) {
  // Wrapping the path in an entry with a single key sends it through the same code as a prefab
  // instance in a scene file.
  json entry = {{"prefab", prefabPath}};
  LoadContext ctx;
  ctx.file = prefabPath;
  ctx.assetsRoot = assetsRoot;
  Scene* sp = &scene;
  ctx.resolve = [sp](const std::string& p) { return ResolveInScene(sp, p); };
  Builder b{world, &scene, ctx};
  GameObject* go = b.BuildObject(entry, parent, "");
  if (go && ctx.error.empty())
    for (auto& f : ctx.fixups)
      if (!f(ctx)) break;
  if (!go || !ctx.error.empty()) {
    if (go) world.Destroy(*go);
    return Failure{ctx.error};
  }
  return go;
}

GameObject* InstantiatePrefab(const std::string& prefabPath, Transform* parent) {
  World& world = World::Current();
  json entry = {{"prefab", prefabPath}};
  Scene* scene = parent ? parent->gameObject().scene() : &world.ActiveOrDefaultScene();
  LoadContext ctx;
  ctx.file = prefabPath;
  ctx.assetsRoot = world.sceneManager().assetsRoot();
  ctx.resolve = [scene](const std::string& p) { return ResolveInScene(scene, p); };
  Builder b{world, scene, ctx};
  GameObject* go = b.BuildObject(entry, parent, "");
  if (!go || !ctx.error.empty()) {
    LogError("InstantiatePrefab: ", ctx.error);
    if (go) {
      world.Destroy(*go);
    }
    return nullptr;
  }
  // The object goes live only after the error check, so a prefab that failed to build has no
  // callbacks run on it.
  world.GoLive(*go);
  return go;
}

// --- dumps ---------------------------------------------------------------------------

std::string PathOf(const GameObject* object) {
  if (!object) return {};
  std::string path = object->name;
  // Walks up from the parent and puts each name in front: "Leaf" becomes "Child/Leaf", then
  // "Root/Child/Leaf".
  for (Transform* t = object->transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

namespace {

// Euler degrees that read back to the same text: rounding absorbs the float
// error of the quaternion round trip, the range makes the choice unique.
ojson DumpEuler(const Vector3& e) {
  ojson a = ojson::array();
  for (float v : {e.x, e.y, e.z}) {
    // Rounding comes before the wrap so that a value just under a full turn does not survive as
    // 360: 359.99997 rounds to 360, and fmod makes it 0. Further examples are 270, which becomes
    // -90, and -180, which becomes 180 because the lower bound is excluded.
    double d = std::round(static_cast<double>(v) * 1e4) / 1e4;
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    a.push_back(DumpFloat(static_cast<float>(d)));
  }
  return a;
}

// What a component of this type holds when the loader creates it.
const ojson& DefaultFields(const ComponentType& type) {
  // Filled once per type name and kept for the life of the process, so a type's defaults must not
  // change at run time. Inserting into a std::map does not move its entries, which keeps the
  // returned references valid as more types are added.
  static std::map<std::string, ojson, std::less<>> cache;
  auto it = cache.find(type.name);
  if (it != cache.end()) return it->second;
  DumpContext d;
  auto fresh = type.create();
  return cache.emplace(type.name, type.dump(*fresh, d)).first->second;
}

// Writes one component entry. The transform gets no "enabled" key, and a type missing from the
// registry yields the entry without fields. In compact form a field equal to its default is left
// out, which loses nothing because the loader starts from the same create() result.
ojson DumpComponent(const Component& c, bool isTransform, const DumpOptions& options, DumpContext& d) {
  ojson cj = ojson::object();
  cj["type"] = c.TypeName().empty() ? std::string("?") : std::string(c.TypeName());
  if (!isTransform && (!options.compact || !c.enabled())) cj["enabled"] = c.enabled();
  const ComponentType* type = ComponentRegistry::Get().Find(c.TypeName());
  if (!type) return cj;
  ojson fields = type->dump(c, d);
  const ojson* defaults = options.compact ? &DefaultFields(*type) : nullptr;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (defaults) {
      auto def = defaults->find(it.key());
      if (def != defaults->end() && *def == it.value()) continue;
    }
    cj[it.key()] = it.value();
  }
  return cj;
}

}  // namespace

ojson DumpObject(const GameObject& o, const DumpOptions& options) {
  DumpContext d;
  d.pathOf = [](const GameObject* g) { return PathOf(g); };
  const bool compact = options.compact;
  ojson j = ojson::object();
  j["name"] = o.name;
  if (o.tag != "Untagged") j["tag"] = o.tag;
  if (!compact || o.layer != 0) j["layer"] = o.layer;
  if (!compact || !o.activeSelf()) j["active"] = o.activeSelf();
  const Transform& t = o.transform();
  // Position and scale hold no references, so they are dumped with a context that has no pathOf.
  DumpContext none;
  ojson position = FieldTraits<Vector3>::Dump(t.localPosition(), none);
  ojson rotation = DumpEuler(t.localEulerAngles());
  ojson scale = FieldTraits<Vector3>::Dump(t.localScale(), none);
  // The library compares integers and floats by value, so the integer literals match dumped zeros
  // and ones of either kind.
  if (!compact || position != ojson::array({0, 0, 0})) j["position"] = position;
  if (!compact || rotation != ojson::array({0, 0, 0})) j["rotation"] = rotation;
  if (!compact || scale != ojson::array({1, 1, 1})) j["scale"] = scale;
  ojson comps = ojson::array();
  const auto& list = o.components();
  for (size_t i = 0; i < list.size(); ++i) {
    // A plain Transform is the header's pose; a Transform subclass
    // (RectTransform) is a component of its own that replaces it on load.
    if (i == 0 && list[i]->TypeName() == "Transform") continue;
    comps.push_back(DumpComponent(*list[i], i == 0, options, d));
  }
  if (!compact || !comps.empty()) j["components"] = comps;
  ojson kids = ojson::array();
  for (Transform* child : t.children()) kids.push_back(DumpObject(child->gameObject(), options));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

ojson DumpScene(const Scene& scene, const DumpOptions& options) {
  ojson objs = ojson::array();
  for (GameObject* r : scene.roots) objs.push_back(DumpObject(*r, options));
  ojson out = ojson::object();
  out["objects"] = objs;
  return out;
}

// Writes loaded scenes only, so one that is still building or already unloading is left out. The
// objects are in the full form, not the compact one.
ojson DumpWorld(const World& world) {
  ojson scenes = ojson::array();
  for (const auto& s : world.scenes()) {
    if (!s->isLoaded()) continue;
    ojson sj = ojson::object();
    sj["name"] = s->name;
    sj["buildIndex"] = s->buildIndex;
    sj["objects"] = DumpScene(*s)["objects"];
    scenes.push_back(sj);
  }
  ojson out = ojson::object();
  out["scenes"] = scenes;
  return out;
}

}  // namespace tv
