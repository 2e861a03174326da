#pragma once
// Scenes: the loaded collections of root objects.
//
// A SceneHandle stays safe after its scene is unloaded: it then reports
// IsValid() == false and IsLoaded() == false. A scene that is unloading
// counts as not loaded from the moment the unload starts.
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class GameObject;

enum class SceneState { Building, Loaded, Unloading };

class Scene {
 public:
  int id = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  SceneState state = SceneState::Building;
  bool persistent = false;  // the scene that survives loads
  std::vector<GameObject*> roots;

  bool isLoaded() const { return state == SceneState::Loaded; }
};

class SceneHandle {
 public:
  SceneHandle() = default;
  explicit SceneHandle(int id) : _id(id) {}
  int id() const { return _id; }
  // The scene, or nullptr once it has been removed.
  Scene* Get() const;
  bool IsValid() const { return Get() != nullptr; }
  bool IsLoaded() const;
  std::string name() const;
  int buildIndex() const;
  bool operator==(const SceneHandle& o) const { return _id == o._id; }
  bool operator!=(const SceneHandle& o) const { return _id != o._id; }

 private:
  int _id = 0;
};

}  // namespace tv
