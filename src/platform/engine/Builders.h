#pragma once
// Editor-time builders: a component kind may register a step that the level
// bake runs on every component of that kind after the scene is read, to
// create objects from the component's fields (the lines puzzle's cells and
// anchor squares from its grid). The running game never runs them: the baked
// scene file holds what they built.
//
// Builders run on a staged scene (no component callbacks), in scene order
// (roots in order, parent before children, components in order), over the
// objects that existed before the first builder ran; objects a builder
// creates are not built again. Registration happens at start-up on one thread.
#include <functional>
#include <string>
#include <string_view>

namespace tv {

class Component;
class GameObject;
class Scene;
class Transform;
class World;

class BuildContext {
 public:
  BuildContext(World& world, Scene& scene, std::string file, std::string assetsRoot);

  // A new staged object under `parent`, in the scene being baked.
  GameObject& CreateChild(Transform& parent, std::string name);
  // A staged copy of a prefab file (a path under the assets root) under
  // `parent`; nullptr after Fail() when the prefab cannot be built.
  GameObject* InstantiatePrefab(const std::string& prefabPath, Transform& parent);
  // Reports a problem of `component`'s `field` (the bake names file, object
  // path and field) and returns false.
  bool Fail(const Component& component, const std::string& field, const std::string& message);

  World& world() { return _world; }
  Scene& scene() { return _scene; }
  const std::string& error() const { return _error; }

 private:
  World& _world;
  Scene& _scene;
  std::string _file, _assetsRoot, _error;
};

using Builder = std::function<bool(Component&, BuildContext&)>;

class BuilderRegistry {
 public:
  static BuilderRegistry& Get();
  // One builder per component type name; a second registration replaces it.
  void Register(std::string typeName, Builder builder);
  void Unregister(std::string_view typeName);
  const Builder* Find(std::string_view typeName) const;

 private:
  std::vector<std::pair<std::string, Builder>> _builders;
};

// Runs the registered builders over the scene; false at the first failure,
// with `error` naming file, object path and field.
bool RunBuilders(World& world, Scene& scene, const std::string& file, const std::string& assetsRoot,
                 std::string& error);

}  // namespace tv
