#include "platform/engine/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"

namespace tv {
namespace {

std::string JoinPath(const std::string& root, const std::string& rel) {
  if (rel.empty() || rel[0] == '/' || root.empty()) return rel;
  return root + "/" + rel;
}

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
    error = path + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

struct Builder {
  World& world;
  Scene* scene;
  LoadContext& ctx;
  int prefabDepth = 0;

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
      if (!type->load(*comp, cj, ctx)) return false;
    }
    return true;
  }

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
    std::string objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    std::string savedObject = ctx.objectPath;
    ctx.objectPath = objectPath;
    GameObject* go = nullptr;
    if (entry.contains("prefab")) {
      go = BuildPrefabInstance(entry, parent, objectPath);
      if (!go) return nullptr;
      go->name = name == "GameObject" ? go->name : name;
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
        if (!BuildObject(kids[i], &go->transform(), objectPath)) return nullptr;
        ctx.jsonPath = saved;
      }
    }
    ctx.objectPath = savedObject;
    return go;
  }

  GameObject* BuildPrefabInstance(const json& entry, Transform* parent, const std::string& objectPath) {
    if (!entry["prefab"].is_string()) {
      ctx.Fail("\"prefab\" must be a file path");
      return nullptr;
    }
    if (prefabDepth > 8) {
      ctx.Fail("prefabs nested too deeply (a prefab that includes itself?)");
      return nullptr;
    }
    std::string prefabPath = JoinPath(ctx.assetsRoot, entry["prefab"].get<std::string>());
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
    // Inside the prefab, names and paths are the prefab's own.
    LoadContext inner;
    inner.file = prefabPath;
    inner.assetsRoot = ctx.assetsRoot;
    inner.jsonPath = "/object";
    GameObject* root = nullptr;
    inner.resolve = [&root](const std::string& p) -> GameObject* {
      if (!root) return nullptr;
      if (p.empty() || p == ".") return root;
      Transform* t = root->transform().Find(p);
      return t ? &t->gameObject() : nullptr;
    };
    Builder b{world, scene, inner, prefabDepth + 1};
    root = b.BuildObject(prefab["object"], parent, "");
    if (root) {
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
          const ComponentType* type = ComponentRegistry::Get().Find(ct.key());
          if (!type) {
            ctx.Fail("unknown component type '" + ct.key() + "'");
            return nullptr;
          }
          Component* target = nullptr;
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
    (void)objectPath;
    return root;
  }
};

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
  LoadContext ctx;
  ctx.file = fileName;
  ctx.assetsRoot = assetsRoot;
  Scene* sp = &scene;
  ctx.resolve = [sp](const std::string& p) { return ResolveInScene(sp, p); };
  if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
    return Failure{fileName + ": a scene file is an object with an \"objects\" array"};
  Builder b{world, &scene, ctx};
  const json& objects = root["objects"];
  for (size_t i = 0; i < objects.size() && ctx.error.empty(); ++i) {
    ctx.jsonPath = "/objects/" + std::to_string(i);
    b.BuildObject(objects[i], nullptr, "");
  }
  if (ctx.error.empty())
    for (auto& f : ctx.fixups)
      if (!f(ctx)) break;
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

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  World& world = World::Current();
  Scene* scene = parent ? parent->gameObject().scene() : &world.ActiveOrDefaultScene();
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
  world.GoLive(*copy);
  return copy;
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
  world.GoLive(*go);
  return go;
}

// --- dumps ---------------------------------------------------------------------------

std::string PathOf(const GameObject* object) {
  if (!object) return {};
  std::string path = object->name;
  for (Transform* t = object->transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

ojson DumpObject(const GameObject& o) {
  DumpContext d;
  d.pathOf = [](const GameObject* g) { return PathOf(g); };
  ojson j = ojson::object();
  j["name"] = o.name;
  if (o.tag != "Untagged") j["tag"] = o.tag;
  j["active"] = o.activeSelf();
  const Transform& t = o.transform();
  j["position"] = FieldTraits<Vector3>::Dump(t.localPosition(), d);
  Vector3 e = t.localEulerAngles();
  j["rotation"] = FieldTraits<Vector3>::Dump(e, d);
  j["scale"] = FieldTraits<Vector3>::Dump(t.localScale(), d);
  ojson comps = ojson::array();
  for (size_t i = 1; i < o.components().size(); ++i) {
    const Component& c = *o.components()[i];
    ojson cj = ojson::object();
    cj["type"] = c.TypeName().empty() ? std::string("?") : std::string(c.TypeName());
    cj["enabled"] = c.enabled();
    if (const ComponentType* type = ComponentRegistry::Get().Find(c.TypeName())) {
      ojson fields = type->dump(c, d);
      for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
    }
    comps.push_back(cj);
  }
  j["components"] = comps;
  ojson kids = ojson::array();
  for (Transform* child : t.children()) kids.push_back(DumpObject(child->gameObject()));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

ojson DumpWorld(const World& world) {
  ojson scenes = ojson::array();
  for (const auto& s : world.scenes()) {
    if (!s->isLoaded()) continue;
    ojson sj = ojson::object();
    sj["name"] = s->name;
    sj["buildIndex"] = s->buildIndex;
    ojson objs = ojson::array();
    for (GameObject* r : s->roots) objs.push_back(DumpObject(*r));
    sj["objects"] = objs;
    scenes.push_back(sj);
  }
  ojson out = ojson::object();
  out["scenes"] = scenes;
  return out;
}

}  // namespace tv
