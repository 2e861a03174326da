/*
 * Keeps one builder per component type name and runs them over a staged scene. RunBuilders hands
 * every builder the same BuildContext, through which it creates objects and reports problems. The
 * context remembers the first error, and the run stops as soon as one is set.
 */
#include "platform/engine/Builders.h"

#include <vector>

#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {

BuildContext::BuildContext(World& world, Scene& scene, std::string file, std::string assetsRoot)
    : _world(world), _scene(scene), _file(std::move(file)), _assetsRoot(std::move(assetsRoot)) {}

GameObject& BuildContext::CreateChild(Transform& parent, std::string name) {
  return _world.CreateStagedObject(std::move(name), &_scene, &parent);
}

GameObject* BuildContext::InstantiatePrefab(const std::string& prefabPath, Transform& parent) {
  Result<GameObject*> go = BuildPrefabStaged(_world, _scene, &parent, prefabPath, _assetsRoot);
  if (go) return go.value();
  // Only the first error is kept, as it is the likely cause of later ones.
  if (_error.empty()) _error = _file + ": object '" + PathOf(&parent.gameObject()) + "': builder: " + go.error();
  return nullptr;
}

// The result is always false, so a builder can end with `return ctx.Fail(...)`.
bool BuildContext::Fail(const Component& component, const std::string& field, const std::string& message) {
  if (_error.empty())
    _error = _file + ": object '" + PathOf(&component.gameObject()) + "', field " + std::string(component.TypeName()) +
             "." + field + ": " + message;
  return false;
}

BuilderRegistry& BuilderRegistry::Get() {
  static BuilderRegistry registry;
  return registry;
}

void BuilderRegistry::Register(std::string typeName, Builder builder) {
  for (auto& [name, b] : _builders)
    if (name == typeName) {
      b = std::move(builder);
      return;
    }
  _builders.emplace_back(std::move(typeName), std::move(builder));
}

void BuilderRegistry::Unregister(std::string_view typeName) {
  std::erase_if(_builders, [typeName](const auto& e) { return e.first == typeName; });
}

// The pointer leads into the registry's vector, so a later Register or Unregister may invalidate
// it.
const Builder* BuilderRegistry::Find(std::string_view typeName) const {
  for (const auto& [name, b] : _builders)
    if (name == typeName) return &b;
  return nullptr;
}

namespace {
void Collect(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) Collect(c->gameObject(), out);
}
}  // namespace

bool RunBuilders(World& world, Scene& scene, const std::string& file, const std::string& assetsRoot,
                 std::string& error) {
  // The object list is complete before any builder runs, which keeps newly created objects out of
  // the run.
  std::vector<GameObject*> objects;
  for (GameObject* r : scene.roots) Collect(*r, objects);
  BuildContext ctx(world, scene, file, assetsRoot);
  for (GameObject* o : objects) {
    // Copied first, because a builder that adds a component to its own object would otherwise
    // disturb the loop.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps) {
      const Builder* b = BuilderRegistry::Get().Find(c->TypeName());
      if (!b) continue;
      // A builder may return true after ignoring a failed prefab; the stored error still fails the
      // run.
      if (!(*b)(*c, ctx) || !ctx.error().empty()) {
        // A builder that returns false without reporting anything gets a general message naming
        // the object and component type.
        error = ctx.error().empty() ? file + ": object '" + PathOf(o) + "': builder of " + std::string(c->TypeName()) +
                                          " failed"
                                    : ctx.error();
        return false;
      }
    }
  }
  return true;
}

}  // namespace tv
