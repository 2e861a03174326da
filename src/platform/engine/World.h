#pragma once
// World: the running engine instance — objects, scenes, the frame loop and
// the sequence scheduler. One World is current at a time (tests make their
// own); everything runs on the thread that ticks it.
//
// Frame order of Tick(): Input systems -> Physics systems -> Start ->
// Update -> sequences -> LateUpdate -> Render systems -> end-of-frame
// sequences -> deferred destroys -> scene (un)load steps -> PostFrame systems.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"

namespace tv {

class SceneManager;

enum class FramePhase { Input, Physics, Start, Update, Sequences, LateUpdate, Render, EndOfFrame, Destroy, PostFrame, Idle };

struct SequenceTask {
  SequenceId id = 0;
  HandleId owner = 0;
  Sequence root;
  std::coroutine_handle<> resume;
  enum class Wait { None, NextFrame, EndOfFrame, Seconds, Until } wait = Wait::None;
  int64_t readyFrame = 0;
  double wakeTime = 0;
  std::function<bool()> until;
  bool finished = false;
  bool stopRequested = false;
  bool running = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  // --- objects -----------------------------------------------------------
  // A new live object in the active scene (or under `parent`).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame (OnDisable, OnDestroy; children too).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  template <typename T> std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject(includeInactive, [&out](GameObject& o) {
      for (T* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
  }
  template <typename T> T* FindFirst(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject(includeInactive, [&found](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
    });
    return found;
  }
  // First object with this name in the loaded scenes (active ones only unless asked).
  GameObject* FindObject(const std::string& name, bool includeInactive = false) const;
  // Loaded scenes in load order (persistent scene last), roots in file order,
  // objects parent before children.
  void ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn) const;

  // --- frame -------------------------------------------------------------
  void Tick(float deltaTime);
  FramePhase phase() const { return _phase; }
  // Delivers OnApplicationPause to every enabled component of an active object.
  void SetApplicationPaused(bool paused);
  // Trigger callbacks for the physics module, which calls them after its
  // step (or when a collider leaves the world), never during it.
  static void DeliverTriggerEnter(Component& c, GameObject& other) { c.OnTriggerEnter(other); }
  static void DeliverTriggerExit(Component& c, GameObject& other) { c.OnTriggerExit(other); }

  using SystemId = uint64_t;
  // Engine modules (input, physics, rendering, scene steps) hook into phases.
  SystemId AddSystem(FramePhase phase, std::function<void()> fn);
  void RemoveSystem(SystemId id);

  // --- sequences -----------------------------------------------------------
  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences(const Component& owner);
  bool IsSequenceRunning(SequenceId id) const;
  size_t RunningSequenceCount() const;
  SequenceTask* CurrentTask() const { return _currentTask; }
  // Called by the waits in Sequence.h.
  void ScheduleWait(SequenceTask* task, std::coroutine_handle<> h, SequenceTask::Wait wait, double seconds,
                    std::function<bool()> until);

  // --- scenes ------------------------------------------------------------------
  SceneManager& sceneManager() { return *_sceneManager; }
  Scene* FindScene(int id) const;
  Scene& CreateScene(std::string name, std::string path, int buildIndex, SceneState state);
  SceneHandle activeScene() const { return SceneHandle(_activeSceneId); }
  bool SetActiveScene(SceneHandle scene);
  // The active scene, creating an empty "Untitled" one when none is loaded.
  Scene& ActiveOrDefaultScene();
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return _scenes; }

  // --- used by the engine's own modules ------------------------------------
  // An object that belongs to `scene` but gets no callbacks until
  // GoLive(scene) (scene building and instantiation).
  GameObject& CreateStagedObject(std::string name, Scene* scene, Transform* parent);
  // Makes every staged object of `scene` live: the Awake/OnEnable pass.
  void GoLive(Scene& scene);
  // Makes one staged subtree live (instantiation).
  void GoLive(GameObject& root);
  // Immediately destroys every object of the scene (unload) and removes it.
  void DestroySceneObjects(Scene& scene);
  void RemoveScene(Scene& scene);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  static void Adopt(Transform& child, Transform* parent, Scene* scene);
  // Puts `root` and every descendant in `scene` (subtree moves).
  static void SetSubtreeScene(GameObject& root, Scene* scene);
  static void MarkInWorld(GameObject& o);
  void Activate(GameObject& root);    // active-in-hierarchy false -> true
  // Marks `o` and its active descendants active-in-hierarchy, parent first.
  static void CollectActivated(GameObject& o, std::vector<GameObject*>& out);
  // Awake (once) and OnEnable for every component of `objects`, sorted by
  // execution order; ties keep the given order.
  void RunAwakePass(const std::vector<GameObject*>& objects);
  void Deactivate(GameObject& root);  // true -> false
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AddToUpdateList(Component& c);
  void RemoveFromUpdateList(Component& c);
  void MarkDestroyed(GameObject& o);
  void DestroyNow(GameObject& o);
  void DestroyComponentNow(Component& c);
  void FlushDestroys();
  void RunTask(SequenceTask& task);
  void RunPhaseSequences(SequenceTask::Wait kind);
  void DropTask(size_t index);
  void RunSystems(FramePhase phase);

  std::vector<std::unique_ptr<GameObject>> _objects;  // owning; order irrelevant
  std::vector<std::unique_ptr<Scene>> _scenes;        // load order
  int _nextSceneId = 1;
  int _activeSceneId = 0;
  int _persistentSceneId = 0;

  std::vector<HandleId> _startQueue;
  std::vector<Component*> _updateList;
  bool _updateListDirty = false;
  std::vector<HandleId> _destroyQueue;  // objects and components

  std::vector<std::unique_ptr<SequenceTask>> _tasks;
  SequenceId _nextSequenceId = 1;
  SequenceTask* _currentTask = nullptr;

  struct System {
    SystemId id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<System> _systems;
  SystemId _nextSystemId = 1;

  FramePhase _phase = FramePhase::Idle;
  std::unique_ptr<SceneManager> _sceneManager;
  World* _previous = nullptr;
};

// Shorthands for game code.
inline void Destroy(GameObject& o) { World::Current().Destroy(o); }
inline void Destroy(Component& c) { World::Current().Destroy(c); }
template <typename T> std::vector<T*> FindAll(bool includeInactive = false) {
  return World::Current().FindAll<T>(includeInactive);
}

}  // namespace tv
