/*
 * Keeps one engine instance running: it owns game objects and scenes, calls component callbacks,
 * and resumes coroutine sequences. Objects pass from staged to in-world to active, which queues
 * their components for Start and then for the per-frame update list. Tick drives this, and user
 * callbacks may create, disable, destroy or stop things at almost any step. Lists being walked are
 * therefore copied, swapped out, or have entries set to null and compacted late in the tick.
 * Destroy requests wait as handles in a queue, so one whose target is already gone resolves to
 * nothing.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace tv {
namespace {
// Worlds nest like a stack: each remembers the one before it in _previous, so they must be
// destroyed in reverse order of creation.
World* g_current = nullptr;
}

World::World() : _previous(g_current) {
  g_current = this;
  Time::time = 0.0;
  Time::frameCount = 0;
  Time::deltaTime = 1.0f / 60.0f;
  log::SetTimeSource([] { return Time::time; });
  // Built last, when g_current already points here and the clock has been reset.
  _sceneManager = std::make_unique<SceneManager>(*this);
}

World::~World() {
  _phase = FramePhase::Destroy;
  _tasks.clear();
  // Destroy handlers may create scenes and grow _scenes, so the walk uses its own list of
  // pointers.
  std::vector<Scene*> scenes;
  for (auto& s : _scenes) scenes.push_back(s.get());
  for (Scene* s : scenes) DestroySceneObjects(*s);
  // OnDisable and OnDestroy handlers may have started sequences since the first clear; their
  // coroutine frames go before the objects do.
  _tasks.clear();
  _objects.clear();
  _scenes.clear();
  _sceneManager.reset();
  // Restored last, so handlers that call World::Current() during teardown still reach this world.
  g_current = _previous;
}

World& World::Current() {
  if (!g_current) {
    LogError("no World is running");
    std::terminate();
  }
  return *g_current;
}
bool World::HasCurrent() { return g_current != nullptr; }

// --- scenes ------------------------------------------------------------------

Scene* World::FindScene(int id) const {
  // Ids start at 1, so 0 can stand for "no scene" in _activeSceneId and _persistentSceneId.
  if (id == 0) return nullptr;
  for (const auto& s : _scenes)
    if (s->id == id) return s.get();
  return nullptr;
}

// The returned reference stays valid while _scenes grows, because the vector holds pointers and
// the Scene itself does not move. RemoveScene ends its life.
Scene& World::CreateScene(std::string name, std::string path, int buildIndex, SceneState state) {
  auto s = std::make_unique<Scene>();
  s->id = _nextSceneId++;
  s->name = std::move(name);
  s->path = std::move(path);
  s->buildIndex = buildIndex;
  s->state = state;
  Scene& ref = *s;
  _scenes.push_back(std::move(s));
  return ref;
}

bool World::SetActiveScene(SceneHandle handle) {
  Scene* s = handle.Get();
  // The persistent scene can't become active, otherwise new root objects would land in it and
  // outlive scene changes.
  if (!s || !s->isLoaded() || s->persistent) {
    LogWarning("SetActiveScene: scene is not loaded");
    return false;
  }
  _activeSceneId = s->id;
  return true;
}

Scene& World::ActiveOrDefaultScene() {
  Scene* s = FindScene(_activeSceneId);
  if (s && s->isLoaded()) return *s;
  // The stored id may be 0 or name a scene that isn't loaded. The first loaded ordinary scene then
  // takes over, and the choice is stored for later calls.
  for (auto& sc : _scenes)
    if (sc->isLoaded() && !sc->persistent) {
      _activeSceneId = sc->id;
      return *sc;
    }
  Scene& created = CreateScene("Untitled", "", -1, SceneState::Loaded);
  _activeSceneId = created.id;
  return created;
}

void World::RemoveScene(Scene& scene) {
  // The id is copied because the erase frees the scene; `scene` must not be touched after it.
  int id = scene.id;
  _scenes.erase(std::remove_if(_scenes.begin(), _scenes.end(), [id](auto& s) { return s->id == id; }),
                _scenes.end());
  if (_activeSceneId == id) {
    // The next loaded ordinary scene in load order becomes active. With none left the id stays 0,
    // and ActiveOrDefaultScene creates one on demand.
    _activeSceneId = 0;
    for (auto& sc : _scenes)
      if (sc->isLoaded() && !sc->persistent) {
        _activeSceneId = sc->id;
        break;
      }
  }
  if (_persistentSceneId == id) _persistentSceneId = 0;
}

// --- objects -----------------------------------------------------------------

void World::Adopt(Transform& child, Transform* parent, Scene* scene) {
  GameObject& go = child.gameObject();
  go._scene = parent ? parent->gameObject().scene() : scene;
  if (parent) {
    child._parent = parent;
    parent->_children.push_back(&child);
  } else if (go._scene) {
    go._scene->roots.push_back(&go);
  }
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& go = *obj;
  // The object's own slot in _objects, kept so that DestroyNow can remove it without a search.
  go._worldIndex = _objects.size();
  _objects.push_back(std::move(obj));
  Scene* scene = parent ? parent->gameObject().scene() : &ActiveOrDefaultScene();
  Adopt(go.transform(), parent, scene);
  // A child of a staged parent stays staged too and goes live together with it.
  go._inWorld = parent ? parent->gameObject()._inWorld : true;
  go.RefreshActive();
  return go;
}

GameObject& World::CreateStagedObject(std::string name, Scene* scene, Transform* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& go = *obj;
  go._worldIndex = _objects.size();
  _objects.push_back(std::move(obj));
  Adopt(go.transform(), parent, scene);
  // While this is false, CollectActivated and ForEachObject pass the object by, so it gets no
  // Awake and isn't found by searches.
  go._inWorld = false;
  return go;
}

void World::MarkInWorld(GameObject& o) {
  o._inWorld = true;
  for (Transform* c : o.transform().children()) MarkInWorld(c->gameObject());
}

void World::GoLive(Scene& scene) {
  scene.state = SceneState::Loaded;
  Scene* active = FindScene(_activeSceneId);
  // Decided before any Awake runs, so objects created by those handlers have a loaded scene to go
  // into.
  if (!active || !active->isLoaded()) _activeSceneId = scene.id;
  std::vector<GameObject*> roots = scene.roots;
  // Marking the whole tree must precede collecting, since CollectActivated stops at objects that
  // are not in the world.
  for (GameObject* r : roots) MarkInWorld(*r);
  // One pass over the whole scene so execution order holds across objects.
  std::vector<GameObject*> activated;
  for (GameObject* r : roots) CollectActivated(*r, activated);
  RunAwakePass(activated);
}

// Expects the parent chain of `o` to be active already. An inactive or destroyed object cuts off
// its whole subtree, while one that is already active is not reported again but its children are
// still visited.
void World::CollectActivated(GameObject& o, std::vector<GameObject*>& out) {
  if (!o._activeSelf || o._destroyed || !o._inWorld) return;
  if (!o._activeInHierarchy) {
    o._activeInHierarchy = true;
    out.push_back(&o);
  }
  for (Transform* c : o.transform().children()) CollectActivated(c->gameObject(), out);
}

void World::RunAwakePass(const std::vector<GameObject*>& objects) {
  std::vector<Component*> comps;
  // Index 0 is skipped here, as in the deactivate, destroy and pause loops.
  for (GameObject* o : objects)
    for (size_t i = 1; i < o->_components.size(); ++i) comps.push_back(o->_components[i].get());
  // Sorting across objects lets a component of order -10 on the last object wake before one of
  // order 0 on the first.
  std::stable_sort(comps.begin(), comps.end(),
                   [](Component* a, Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
  for (Component* c : comps) {
    // Checked per component because an earlier Awake or OnEnable in this pass may have destroyed
    // it or deactivated its object.
    if (c->_destroyed || !c->_gameObject->_activeInHierarchy) continue;
    if (!c->_awoken) {
      // Set before the call, so an Awake that toggles its own object can't cause a second Awake.
      c->_awoken = true;
      c->Awake();
    }
    // The state is read again since Awake may have disabled, destroyed or already enabled the
    // component.
    if (c->_enabled && !c->_live && !c->_destroyed && c->_gameObject->_activeInHierarchy) EnableComponent(*c);
  }
}

void World::GoLive(GameObject& root) {
  MarkInWorld(root);
  Transform* p = root.transform().parent();
  bool parentActive = p ? p->gameObject().activeInHierarchy() : true;
  // Under an inactive parent the subtree is only marked as in the world; Awake waits until the
  // parent chain is activated.
  if (root._activeSelf && parentActive) Activate(root);
}

void World::Activate(GameObject& root) {
  std::vector<GameObject*> objs;
  CollectActivated(root, objs);
  RunAwakePass(objs);
}

// Clears the active flags of the whole subtree before the first callback, so an OnDisable handler
// sees every object in it as inactive and StartSequence refuses those owners. Subtrees that were
// already inactive are left alone.
void World::Deactivate(GameObject& root) {
  std::vector<GameObject*> objs;
  struct Walk {
    static void Run(GameObject& o, std::vector<GameObject*>& out) {
      if (!o._activeInHierarchy) return;
      o._activeInHierarchy = false;
      out.push_back(&o);
      for (Transform* c : o.transform().children()) Run(c->gameObject(), out);
    }
  };
  Walk::Run(root, objs);
  for (GameObject* o : objs)
    for (size_t i = 1; i < o->_components.size(); ++i) {
      Component* c = o->_components[i].get();
      // Stops sequences even on components that are not live, since a disabled component on an
      // active object can still own some.
      StopAllSequences(*c);
      if (c->_live) DisableComponent(*c);
    }
}

void World::EnableComponent(Component& c) {
  c._live = true;
  c.OnEnable();
  // OnEnable may have disabled the component again; queuing it now would leave a dead entry
  // behind.
  if (!c._live) return;
  // The first enable goes through the Start queue, and Tick adds the component to the update list
  // after Start. Later enables skip Start. Toggling before Start can queue a handle twice, which
  // the _started check in Tick absorbs.
  if (!c._started)
    _startQueue.push_back(c.Handle());
  else
    AddToUpdateList(c);
}

void World::DisableComponent(Component& c) {
  c._live = false;
  RemoveFromUpdateList(c);
  c.OnDisable();
}

void World::AddToUpdateList(Component& c) {
  if (c._inUpdateList) return;
  c._inUpdateList = true;
  c._updateIndex = _updateList.size();
  _updateList.push_back(&c);
}

// Leaves a hole instead of erasing, because Tick may be walking the list by index. Removing B from
// [A, B, C] gives [A, null, C]; C keeps index 2 until the compaction in Tick moves it to 1.
void World::RemoveFromUpdateList(Component& c) {
  if (!c._inUpdateList) return;
  c._inUpdateList = false;
  if (c._updateIndex < _updateList.size() && _updateList[c._updateIndex] == &c) _updateList[c._updateIndex] = nullptr;
  _updateListDirty = true;
}

void World::Destroy(GameObject& o) {
  if (o._destroyed) return;
  MarkDestroyed(o);
  // Only the top object is queued. Its descendants are just marked, as DestroyNow takes the
  // subtree with it.
  _destroyQueue.push_back(o.Handle());
}

void World::MarkDestroyed(GameObject& o) {
  o._destroyed = true;
  for (Transform* c : o.transform().children()) MarkDestroyed(c->gameObject());
}

void World::Destroy(Component& c) {
  if (dynamic_cast<Transform*>(&c)) {
    LogWarning("Destroy: a Transform cannot be destroyed on its own ('", c.gameObject().name, "')");
    return;
  }
  if (c._destroyed) return;
  c._destroyed = true;
  _destroyQueue.push_back(c.Handle());
}

// Order matters: OnDisable comes before OnDestroy, and OnDestroy goes only to components that had
// their Awake. The final erase frees `c`, so callers must not use it afterwards.
void World::DestroyComponentNow(Component& c) {
  if (c._live) DisableComponent(c);
  StopAllSequences(c);
  if (c._awoken && !c._destroyCalled) {
    c._destroyCalled = true;
    c.OnDestroy();
  }
  RemoveFromUpdateList(c);
  auto& list = c._gameObject->_components;
  list.erase(std::remove_if(list.begin(), list.end(), [&c](auto& p) { return p.get() == &c; }), list.end());
}

void World::DestroyNow(GameObject& o) {
  o._destroyed = true;
  // Gives the entire subtree its OnDisable calls before the first OnDestroy.
  if (o._activeInHierarchy) Deactivate(o);
  std::vector<GameObject*> subtree;
  struct Walk {
    static void Run(GameObject& g, std::vector<GameObject*>& out) {
      g._destroyed = true;
      out.push_back(&g);
      for (Transform* c : g.transform().children()) Run(c->gameObject(), out);
    }
  };
  // Collected after the OnDisable handlers ran, so children they added or moved are accounted for.
  Walk::Run(o, subtree);
  for (GameObject* g : subtree)
    for (size_t i = 1; i < g->_components.size(); ++i) {
      Component* c = g->_components[i].get();
      StopAllSequences(*c);
      RemoveFromUpdateList(*c);
      c->_destroyed = true;
      if (c->_awoken && !c->_destroyCalled) {
        c->_destroyCalled = true;
        c->OnDestroy();
      }
    }
  // Detach the subtree root from its parent or scene.
  Transform& t = o.transform();
  if (t._parent) {
    auto& sib = t._parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
    t._parent = nullptr;
  } else if (o._scene) {
    auto& roots = o._scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &o), roots.end());
  }
  // Free children before parents so no transform points at a freed parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    size_t idx = g->_worldIndex;
    if (idx >= _objects.size() || _objects[idx].get() != g) continue;
    std::unique_ptr<GameObject> dying = std::move(_objects[idx]);
    // Swap and pop: with [A, B, C, D], freeing B moves D into slot 1 and sets its _worldIndex to
    // 1. `dying` is released at the end of the loop body, when _objects is consistent again.
    if (idx != _objects.size() - 1) {
      _objects[idx] = std::move(_objects.back());
      _objects[idx]->_worldIndex = idx;
    }
    _objects.pop_back();
    dying->transform()._children.clear();
  }
}

void World::FlushDestroys() {
  // Handlers may queue more destroys, which the next round picks up. After 64 rounds the rest
  // stays queued for a later flush, so handlers that keep spawning and destroying can't hang the
  // frame.
  for (int guard = 0; guard < 64 && !_destroyQueue.empty(); ++guard) {
    std::vector<HandleId> queue;
    queue.swap(_destroyQueue);
    for (HandleId id : queue) {
      Object* obj = HandleTable::Get().Resolve(id);
      if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponentNow(*c);
    }
  }
}

void World::DestroySceneObjects(Scene& scene) {
  // The roots leave the scene's list all at once (one by one, each removal
  // searched the list: unloading was quadratic in top-level objects). Roots
  // that OnDestroy handlers put into the scene meanwhile go in the next round.
  while (!scene.roots.empty()) {
    std::vector<GameObject*> roots;
    roots.swap(scene.roots);
    for (GameObject* r : roots) {
      if (r->_scene != &scene) continue;  // moved out by a handler meanwhile
      MarkDestroyed(*r);
      DestroyNow(*r);
    }
  }
}

void World::DontDestroyOnLoad(GameObject& o) {
  // Scene membership is decided at the root, so a nested object takes its whole tree along.
  GameObject* rootObj = &o.transform().root()->gameObject();
  Scene* persistent = FindScene(_persistentSceneId);
  if (!persistent) {
    persistent = &CreateScene("DontDestroyOnLoad", "", -1, SceneState::Loaded);
    persistent->persistent = true;
    _persistentSceneId = persistent->id;
  }
  if (rootObj->_scene == persistent) return;
  if (rootObj->_scene) {
    auto& roots = rootObj->_scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), rootObj), roots.end());
  }
  persistent->roots.push_back(rootObj);
  SetSubtreeScene(*rootObj, persistent);
}

void World::SetSubtreeScene(GameObject& root, Scene* scene) {
  root._scene = scene;
  for (Transform* c : root.transform().children()) SetSubtreeScene(c->gameObject(), scene);
}

void World::ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn) const {
  struct Walk {
    static void Run(GameObject& g, bool inactive, const std::function<void(GameObject&)>& fn) {
      if (!g._inWorld) return;
      // Skipping the subtree loses nothing, since no descendant of an inactive object is active in
      // the hierarchy.
      if (!inactive && !g._activeInHierarchy) return;
      fn(g);
      for (Transform* c : g.transform().children()) Run(c->gameObject(), inactive, fn);
    }
  };
  std::vector<Scene*> order;
  for (const auto& s : _scenes)
    if (s->isLoaded() && !s->persistent) order.push_back(s.get());
  for (const auto& s : _scenes)
    if (s->isLoaded() && s->persistent) order.push_back(s.get());
  for (Scene* s : order) {
    // Copied so `fn` may add or remove roots during the walk.
    std::vector<GameObject*> roots = s->roots;
    for (GameObject* r : roots) Walk::Run(*r, includeInactive, fn);
  }
}

GameObject* World::FindObject(const std::string& name, bool includeInactive) const {
  GameObject* found = nullptr;
  ForEachObject(includeInactive, [&](GameObject& g) {
    if (!found && g.name == name) found = &g;
  });
  return found;
}

// --- frame -------------------------------------------------------------------

World::SystemId World::AddSystem(FramePhase phase, std::function<void()> fn) {
  SystemId id = _nextSystemId++;
  _systems.push_back(System{id, phase, std::move(fn)});
  return id;
}

void World::RemoveSystem(SystemId id) {
  for (auto& s : _systems)
    if (s.id == id) s.fn = nullptr;
}

void World::RunSystems(FramePhase phase) {
  _phase = phase;
  // The size is read on each pass, so a system added for the running phase still runs in this
  // frame.
  for (size_t i = 0; i < _systems.size(); ++i) {
    if (_systems[i].phase != phase || !_systems[i].fn) continue;
    auto fn = _systems[i].fn;  // the system may add or remove systems
    fn();
  }
}

void World::Tick(float dt) {
  // Written as a negation so that NaN, which fails every comparison, also becomes the minimum
  // step.
  if (!(dt > Time::MIN_DELTA_TIME)) dt = Time::MIN_DELTA_TIME;
  if (dt > Time::MAX_DELTA_TIME) dt = Time::MAX_DELTA_TIME;
  Time::deltaTime = dt;
  Time::time += dt;
  ++Time::frameCount;

  RunSystems(FramePhase::Input);
  RunSystems(FramePhase::Physics);

  _phase = FramePhase::Start;
  std::vector<HandleId> starting;
  // Components enabled by a Start handler go into the fresh queue and get their Start next frame.
  starting.swap(_startQueue);
  for (HandleId id : starting) {
    auto* c = dynamic_cast<Component*>(HandleTable::Get().Resolve(id));
    if (!c || c->_started || !c->_live || c->_destroyed) continue;
    c->_started = true;
    c->Start();
    if (c->_live && !c->_destroyed) AddToUpdateList(*c);
  }

  _phase = FramePhase::Update;
  // The count is fixed up front: a component added during Update gets its first Update next frame,
  // but LateUpdate below takes a new count and includes it this frame.
  for (size_t i = 0, n = _updateList.size(); i < n; ++i)
    if (Component* c = _updateList[i]) c->Update();

  _phase = FramePhase::Sequences;
  RunPhaseSequences(SequenceTask::Wait::NextFrame);

  _phase = FramePhase::LateUpdate;
  for (size_t i = 0, n = _updateList.size(); i < n; ++i)
    if (Component* c = _updateList[i]) c->LateUpdate();

  RunSystems(FramePhase::Render);

  _phase = FramePhase::EndOfFrame;
  RunPhaseSequences(SequenceTask::Wait::EndOfFrame);

  _phase = FramePhase::Destroy;
  FlushDestroys();
  _sceneManager->Step();
  // Takes the destroys queued while the scene manager stepped, so they don't linger into the next
  // frame.
  FlushDestroys();

  // Holes are removed only here, after the loops that hold indices. Each survivor must get its new
  // index, or RemoveFromUpdateList would miss it.
  if (_updateListDirty) {
    _updateList.erase(std::remove(_updateList.begin(), _updateList.end(), nullptr), _updateList.end());
    for (size_t i = 0; i < _updateList.size(); ++i) _updateList[i]->_updateIndex = i;
    _updateListDirty = false;
  }
  _tasks.erase(std::remove(_tasks.begin(), _tasks.end(), nullptr), _tasks.end());

  RunSystems(FramePhase::PostFrame);
  _phase = FramePhase::Idle;
}

void World::SetApplicationPaused(bool paused) {
  Application::isFocused = !paused;
  LogInfo(paused ? "application paused" : "application resumed");
  // Handles are gathered first because a pause handler may destroy components that come later in
  // the list.
  std::vector<HandleId> targets;
  ForEachObject(false, [&](GameObject& g) {
    for (size_t i = 1; i < g._components.size(); ++i)
      if (g._components[i]->_live) targets.push_back(g._components[i]->Handle());
  });
  for (HandleId id : targets)
    if (auto* c = dynamic_cast<Component*>(HandleTable::Get().Resolve(id))) c->OnApplicationPause(paused);
}

// --- sequences ---------------------------------------------------------------

SequenceId World::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence.handle()) return 0;
  // A doomed owner is refused silently: starting a fade in the frame an
  // object is destroyed is ordinary (a handler that closes its own panel).
  if (owner.IsDestroyed()) return 0;
  if (!owner._gameObject || !owner._gameObject->activeInHierarchy()) {
    LogWarning("StartSequence: '", owner._gameObject ? owner._gameObject->name : std::string("?"),
               "' is inactive; the sequence does not run");
    return 0;
  }
  auto task = std::make_unique<SequenceTask>();
  task->id = _nextSequenceId++;
  task->owner = owner.Handle();
  task->root = std::move(sequence);
  // The waits find their task through the promise, so this link must exist before the first
  // resume.
  task->root.handle().promise().task = task.get();
  task->resume = task->root.handle();
  SequenceTask* t = task.get();
  // Copied now because RunTask may free the task.
  SequenceId id = t->id;
  _tasks.push_back(std::move(task));
  RunTask(*t);
  return id;
}

void World::RunTask(SequenceTask& task) {
  // Saved and restored because a running sequence can start another, which nests a RunTask call
  // inside this one.
  SequenceTask* previous = _currentTask;
  _currentTask = &task;
  task.running = true;
  task.wait = SequenceTask::Wait::None;
  // Emptied before resuming: a wait fills it again through ScheduleWait, so if it is still empty
  // afterwards nothing would ever wake the task and it is dropped.
  std::coroutine_handle<> h = std::exchange(task.resume, {});
  h.resume();
  task.running = false;
  _currentTask = previous;
  bool done = task.root.Done();
  if (done) {
    // An exception ends just this sequence; it is logged and the frame goes on.
    if (auto ex = task.root.handle().promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        LogError("sequence stopped by an exception: ", e.what());
      } catch (...) {
        LogError("sequence stopped by an unknown exception");
      }
    }
  }
  if (done || task.stopRequested || !task.resume) {
    for (size_t i = 0; i < _tasks.size(); ++i)
      if (_tasks[i].get() == &task) {
        DropTask(i);
        break;
      }
  }
}

// Leaves a null slot, so loops over _tasks keep their indices and must check for null. Tick erases
// the empty slots.
void World::DropTask(size_t index) {
  // Moving the task out first keeps _tasks consistent while the frame's
  // destructors run (they may start or stop other sequences).
  std::unique_ptr<SequenceTask> dying = std::move(_tasks[index]);
}

void World::ScheduleWait(SequenceTask* task, std::coroutine_handle<> h, SequenceTask::Wait wait, double seconds,
                         std::function<bool()> until) {
  if (!task) {
    LogError("a sequence waited outside the scheduler (not started with StartSequence); it will not resume");
    return;
  }
  task->resume = h;
  task->wait = wait;
  // Depends on the declaration order of FramePhase. An end-of-frame wait made during Update of
  // frame 10 is ready in frame 10; made during the end-of-frame pass itself, or later, it is ready
  // in frame 11. The other waits resume in frame 11 at the earliest, even for zero seconds.
  bool beforeEndOfFrame = _phase != FramePhase::Idle && _phase < FramePhase::EndOfFrame;
  task->readyFrame = (wait == SequenceTask::Wait::EndOfFrame && beforeEndOfFrame) ? Time::frameCount
                                                                                   : Time::frameCount + 1;
  task->wakeTime = Time::time + seconds;
  task->until = std::move(until);
}

void World::RunPhaseSequences(SequenceTask::Wait kind) {
  // Sequences started during the pass lie beyond `n`; they already ran to their first wait in
  // StartSequence.
  for (size_t i = 0, n = _tasks.size(); i < n; ++i) {
    SequenceTask* t = _tasks[i].get();
    if (!t || t->running || !t->resume || Time::frameCount < t->readyFrame) continue;
    bool ready = false;
    if (kind == SequenceTask::Wait::EndOfFrame) {
      ready = t->wait == SequenceTask::Wait::EndOfFrame;
    } else {
      switch (t->wait) {
        case SequenceTask::Wait::NextFrame: ready = true; break;
        // The small tolerance absorbs rounding in the summed clock: with a wake time of 2.0, a
        // clock of 1.9999999995 counts as reached instead of costing another frame.
        case SequenceTask::Wait::Seconds: ready = Time::time + 1e-9 >= t->wakeTime; break;
        case SequenceTask::Wait::Until: ready = !t->until || t->until(); break;
        default: break;
      }
    }
    if (!ready) continue;
    if (!HandleTable::Get().Resolve(t->owner)) {
      DropTask(i);
      continue;
    }
    RunTask(*t);
  }
}

void World::StopSequence(SequenceId id) {
  if (id == 0) return;
  for (size_t i = 0; i < _tasks.size(); ++i) {
    SequenceTask* t = _tasks[i].get();
    if (!t || t->id != id) continue;
    // A coroutine must not be destroyed while it executes, so a running one is flagged and RunTask
    // drops it once it suspends.
    if (t->running)
      t->stopRequested = true;
    else
      DropTask(i);
    return;
  }
}

void World::StopAllSequences(const Component& owner) {
  HandleId h = owner.Handle();
  for (size_t i = 0; i < _tasks.size(); ++i) {
    SequenceTask* t = _tasks[i].get();
    if (!t || t->owner != h) continue;
    if (t->running)
      t->stopRequested = true;
    else
      DropTask(i);
  }
}

bool World::IsSequenceRunning(SequenceId id) const {
  // A sequence waiting to resume counts as running; one asked to stop no longer does, even if its
  // code is still executing.
  for (const auto& t : _tasks)
    if (t && t->id == id && !t->stopRequested) return true;
  return false;
}

size_t World::RunningSequenceCount() const {
  size_t n = 0;
  for (const auto& t : _tasks)
    if (t && !t->stopRequested) ++n;
  return n;
}

// --- waits (Sequence.h) -------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A sequence awaited by another hands control straight to its waiter. The outermost one has no
  // continuation, and the no-op coroutine returns control to RunTask.
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  return std::noop_coroutine();
}

namespace detail {
void WaitNextFrame(Sequence::Handle h) {
  World::Current().ScheduleWait(h.promise().task, h, SequenceTask::Wait::NextFrame, 0, {});
}
void WaitEndOfFrame(Sequence::Handle h) {
  World::Current().ScheduleWait(h.promise().task, h, SequenceTask::Wait::EndOfFrame, 0, {});
}
void WaitSeconds(Sequence::Handle h, double seconds) {
  World::Current().ScheduleWait(h.promise().task, h, SequenceTask::Wait::Seconds, seconds, {});
}
void WaitUntil(Sequence::Handle h, std::function<bool()> pred) {
  World::Current().ScheduleWait(h.promise().task, h, SequenceTask::Wait::Until, 0, std::move(pred));
}
}  // namespace detail

}  // namespace tv
