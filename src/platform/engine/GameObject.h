#pragma once
// GameObject: a named node of a scene with a Transform and components.
//
// Objects are owned by the World; the hierarchy lives in Transform. Refer to
// objects across frames with Ref<GameObject>. Destroy() is deferred to the
// end of the frame. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Ref.h"

namespace tv {

class Component;
class Transform;
class Scene;
class World;

class GameObject : public Object {
 public:
  // Creates an object in the active scene of the current World (callbacks of
  // components added later run at once when the object is active).
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *_transform; }
  Scene* scene() const { return _scene; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool IsDestroyed() const { return _destroyed; }

  // Adds a component; on an active object outside a scene load its Awake
  // and OnEnable run before this returns.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  Component& AttachComponent(std::unique_ptr<Component> c);

  template <typename T> T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Replaces the plain Transform (used for UI objects, which need a
  // RectTransform). Only before the object has children or is active in a world.
  void ReplaceTransform(std::unique_ptr<Transform> t);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class SceneManager;

  void SetActiveInHierarchy(bool value);
  void RefreshActive();

  std::vector<std::unique_ptr<Component>> _components;  // [0] is the Transform
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;  // false until the object joins a live scene
  bool _destroyed = false;
  bool _inWorld = false;  // false while its scene is still being built
  size_t _worldIndex = 0;
};

}  // namespace tv
