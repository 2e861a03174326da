#pragma once
// SceneManager: the build list, asynchronous additive scene loading and
// unloading, the active scene and the scene-loaded/unloaded handlers.
//
// Loading happens in the scene step at the end of each frame:
//   frame 1: read and parse the file, build every object and set every field
//            (nothing of the scene is visible to the game yet); progress 0.9
//   then, once allowSceneActivation is true: the scene goes live (the
//            Awake/OnEnable pass), the scene-loaded handlers run in
//            registration order, and the operation completes (progress 1).
// A file that cannot be read or built fails the operation (IsDone() with
// error()) and loads nothing of it. Unloading marks the scene not-loaded at
// once; in the next scene step its objects are destroyed (OnDisable,
// OnDestroy), the scene-unloaded handlers run and the operation completes.
// Order: each scene step completes at most one operation. Loads complete in
// the order they were asked for, so a held load keeps the loads behind it
// waiting; an unload never waits behind a held load: it runs at the next
// scene step whichever was asked first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace tv {

class World;
class Component;

class AsyncOperation {
 public:
  bool IsDone() const { return _done; }
  float progress() const { return _progress; }
  bool allowSceneActivation = true;
  bool failed() const { return !_error.empty(); }
  const std::string& error() const { return _error; }
  SceneHandle scene() const { return _scene; }

 private:
  friend class SceneManager;
  bool _done = false;
  float _progress = 0.0f;
  std::string _error;
  SceneHandle _scene;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

struct BuildListEntry {
  std::string name;  // scene name, e.g. "mainmenu"
  std::string path;  // file path relative to the assets root
};

// How long the scene steps took, for timing output and benchmarks: the
// builds, activations and unloads done so far and the latest of each (a new
// one replaces the last, so the record stays the same size however many
// loads a session makes).
struct SceneLoadTimes {
  int builds = 0;
  int activations = 0;
  int unloads = 0;
  std::string lastBuilt, lastActivated, lastUnloaded;  // scene names
  double lastBuildSeconds = 0;       // read, parse, build every object
  double lastActivationSeconds = 0;  // go live (Awake/OnEnable), scene-loaded handlers
  double lastUnloadSeconds = 0;      // destroy its objects, scene-unloaded handlers
};

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // Where scene, prefab and asset paths are resolved from.
  void SetAssetsRoot(std::string root) { _assetsRoot = std::move(root); }
  const std::string& assetsRoot() const { return _assetsRoot; }
  // Reads "build_list.json" ({"scenes": ["scenes/x.scene.json", ...]}); a
  // failure (also logged) when missing or malformed.
  // An entry is looked up beside the list first (a fixture level's list
  // keeps its scenes with it), then under the assets root (the menu).
  Status LoadBuildList(const std::string& file);
  // That lookup: `entry` unchanged when the list's folder is the assets root
  // or holds no such file, else the absolute path of the file beside the list.
  static std::string BuildListEntryPath(const std::string& listFile, const std::string& assetsRoot,
                                        const std::string& entry);
  void SetBuildList(std::vector<BuildListEntry> entries) { _buildList = std::move(entries); }
  const std::vector<BuildListEntry>& buildList() const { return _buildList; }
  int sceneCountInBuildSettings() const { return static_cast<int>(_buildList.size()); }
  // -1 when unknown.
  int BuildIndexOf(const std::string& name) const;

  // Additive asynchronous load by build index. An index outside the build
  // list fails the operation (logged), it never throws.
  AsyncOperationPtr LoadSceneAsync(int buildIndex);
  AsyncOperationPtr LoadSceneAsync(const std::string& name);
  // Loads a scene file that is not in the build list (tests, --scene).
  AsyncOperationPtr LoadSceneFileAsync(const std::string& path, std::string name, int buildIndex = -1);
  // A second unload of a scene already unloading returns the same operation.
  // An invalid or not-loaded scene returns nullptr (logged).
  AsyncOperationPtr UnloadSceneAsync(SceneHandle scene);
  // Synchronous load for start-up and tools: build, go live, run handlers.
  // A failure (also logged) leaves nothing of the scene behind.
  Result<SceneHandle> LoadSceneNow(int buildIndex);
  Result<SceneHandle> LoadSceneFileNow(const std::string& path, std::string name, int buildIndex);

  int sceneCount() const;  // loaded scenes (not counting the persistent one)
  SceneHandle GetSceneAt(int index) const;
  SceneHandle GetSceneByBuildIndex(int buildIndex) const;
  SceneHandle GetSceneByName(const std::string& name) const;
  SceneHandle GetActiveScene() const;
  bool SetActiveScene(SceneHandle scene);

  using LoadedHandler = std::function<void(SceneHandle)>;
  // Handlers run in registration order. A second registration by the same
  // owner under the same key is ignored; handlers of a destroyed owner are
  // dropped. `key` identifies the handler (e.g. "GameGUI.OnSceneLoaded").
  void AddSceneLoaded(Component* owner, std::string key, LoadedHandler fn);
  void RemoveSceneLoaded(Component* owner, const std::string& key);
  void AddSceneUnloaded(Component* owner, std::string key, LoadedHandler fn);
  void RemoveSceneUnloaded(Component* owner, const std::string& key);

  bool IsBusy() const { return !_pending.empty(); }
  const SceneLoadTimes& loadTimes() const { return _loadTimes; }
  // Runs the pending load/unload steps; called by the World each frame.
  void Step();

 private:
  struct Handler {
    HandleId owner;
    std::string key;
    LoadedHandler fn;
  };
  struct Pending;
  void RunHandlers(std::vector<Handler>& list, SceneHandle scene);
  static void AddHandler(std::vector<Handler>& list, Component* owner, std::string key, LoadedHandler fn);
  static void RemoveHandler(std::vector<Handler>& list, Component* owner, const std::string& key);
  bool StepOne(Pending& p);
  void Fail(Pending& p, const std::string& message);

  World& _world;
  std::string _assetsRoot = "assets";
  std::vector<BuildListEntry> _buildList;
  std::vector<std::unique_ptr<Pending>> _pending;
  std::vector<Handler> _loaded;
  std::vector<Handler> _unloaded;
  SceneLoadTimes _loadTimes;
};

}  // namespace tv
