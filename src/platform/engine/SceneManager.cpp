/*
 * Keeps the build list and the queue of scene loads and unloads, and finishes at most one of them
 * per Step. The async calls only queue a Pending and return its operation; Step hands it to
 * StepOne, which does the work, runs the loaded or unloaded handlers and marks the operation done.
 * The immediate loads skip the queue and call StepOne directly. Scenes belong to the World and are
 * referred to here by id, so each stage looks its scene up again.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {

// One queued operation. A load goes from Read to Hold, where it waits for permission to activate;
// an unload has a single stage. sceneId is set at once for an unload, but for a load only when the
// Read stage creates the scene.
struct SceneManager::Pending {
  enum class Kind { Load, Unload } kind;
  enum class Stage { Read, Hold, Unload } stage = Stage::Read;
  AsyncOperationPtr op;
  std::string path;
  std::string name;
  int buildIndex = -1;
  int sceneId = 0;
};

SceneManager::SceneManager(World& world) : _world(world) {}
SceneManager::~SceneManager() = default;

namespace {
// Logs the message and wraps it as a Failure, so an error return can do both in one expression.
Failure Logged(std::string message) {
  LogError(message);
  return Failure{std::move(message)};
}
}  // namespace

// Entries are gathered in a local list and moved into place at the end, so a failure leaves the
// previous build list untouched. Paths are worked out against _assetsRoot here, so the root has to
// be set before this call.
Status SceneManager::LoadBuildList(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    return Logged("build list '" + file + "' cannot be read");
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests
  // first.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    return Logged("build list '" + file + "' is not a JSON object with a \"scenes\" array");
  }
  std::vector<BuildListEntry> entries;
  for (const auto& e : j["scenes"]) {
    if (!e.is_string()) {
      return Logged("build list '" + file + "': every entry must be a scene path");
    }
    std::string path = e.get<std::string>();
    // The name is the file name up to its first dot: "scenes/Level1.scene.json" gives "Level1".
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole path is
    // used.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
    entries.push_back({name, BuildListEntryPath(file, _assetsRoot, path)});
  }
  _buildList = std::move(entries);
  return {};
}

// Lets a build list kept outside the assets root name scenes that lie beside it. With the list in
// /proj/tests and the root /proj/assets, "a.json" becomes /proj/tests/a.json if that file exists;
// otherwise it stays "a.json" and is joined to the assets root on loading. A found path comes back
// absolute, so JoinPath leaves it alone.
std::string SceneManager::BuildListEntryPath(const std::string& listFile, const std::string& assetsRoot,
                                             const std::string& entry) {
  namespace fs = std::filesystem;
  if (entry.empty() || entry[0] == '/') return entry;
  std::error_code ec;
  // Both directories are made canonical before they are compared, so "..", links and relative
  // spellings of the same place count as equal.
  const fs::path listDir = fs::weakly_canonical(fs::absolute(fs::path(listFile), ec).parent_path(), ec);
  if (ec) return entry;
  const fs::path root = fs::weakly_canonical(fs::absolute(fs::path(assetsRoot.empty() ? "." : assetsRoot), ec), ec);
  if (!ec && listDir == root) return entry;
  const fs::path beside = listDir / entry;
  if (!fs::is_regular_file(beside, ec)) return entry;
  return fs::weakly_canonical(beside, ec).string();
}

// With duplicate names the first entry wins; -1 means the name is not in the list.
int SceneManager::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < _buildList.size(); ++i)
    if (_buildList[i].name == name) return static_cast<int>(i);
  return -1;
}

static std::string JoinPath(const std::string& root, const std::string& rel) {
  if (rel.empty() || rel[0] == '/' || root.empty()) return rel;
  return root + "/" + rel;
}

// A bad index still gives an operation, already done and carrying the error, so the caller can
// wait on it like any other. A good one is only queued here; the file is not read before a later
// Step.
AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    auto op = std::make_shared<AsyncOperation>();
    op->_done = true;
    op->_error = "scene build index " + std::to_string(buildIndex) + " is outside the build list (" +
                 std::to_string(_buildList.size()) + " scenes)";
    LogError("LoadSceneAsync: ", op->_error);
    return op;
  }
  const auto& e = _buildList[static_cast<size_t>(buildIndex)];
  return LoadSceneFileAsync(JoinPath(_assetsRoot, e.path), e.name, buildIndex);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    auto op = std::make_shared<AsyncOperation>();
    op->_done = true;
    op->_error = "scene '" + name + "' is not in the build list";
    LogError("LoadSceneAsync: ", op->_error);
    return op;
  }
  return LoadSceneAsync(index);
}

AsyncOperationPtr SceneManager::LoadSceneFileAsync(const std::string& path, std::string name, int buildIndex) {
  auto p = std::make_unique<Pending>();
  p->kind = Pending::Kind::Load;
  p->op = std::make_shared<AsyncOperation>();
  p->path = path;
  p->name = std::move(name);
  p->buildIndex = buildIndex;
  auto op = p->op;
  _pending.push_back(std::move(p));
  return op;
}

// Asking again for a scene whose unload is queued returns the same operation. That search has to
// come before the state check, because a scene marked Unloading no longer counts as loaded and
// would be refused with null.
AsyncOperationPtr SceneManager::UnloadSceneAsync(SceneHandle handle) {
  for (auto& p : _pending)
    if (p->kind == Pending::Kind::Unload && p->sceneId == handle.id()) return p->op;
  Scene* s = handle.Get();
  if (!s || !s->isLoaded() || s->persistent) {
    LogWarning("UnloadSceneAsync: scene is not loaded");
    return nullptr;
  }
  // Marked at once, though the objects stay until StepOne destroys them, so lookups stop returning
  // the scene from this moment.
  s->state = SceneState::Unloading;
  auto p = std::make_unique<Pending>();
  p->kind = Pending::Kind::Unload;
  p->stage = Pending::Stage::Unload;
  p->op = std::make_shared<AsyncOperation>();
  p->op->_scene = handle;
  p->sceneId = s->id;
  p->name = s->name;
  auto op = p->op;
  _pending.push_back(std::move(p));
  return op;
}

// Ends a load with an error. Any scene already created for it is removed with the objects built so
// far, so a half-built scene does not stay in the World.
void SceneManager::Fail(Pending& p, const std::string& message) {
  LogError("scene '", p.name, "' failed to load: ", message);
  if (Scene* s = _world.FindScene(p.sceneId)) {
    _world.DestroySceneObjects(*s);
    _world.RemoveScene(*s);
  }
  p.op->_error = message;
  p.op->_done = true;
}

// Carries an operation as far as it can go and returns true when it is finished, failed ones
// included. A load runs from Read straight into Hold within one call, so it can be read and
// activated in the same step. False means a load that is built but not yet allowed to activate.
bool SceneManager::StepOne(Pending& p) {
  using Clock = std::chrono::steady_clock;
  if (p.kind == Pending::Kind::Unload) {
    Scene* s = _world.FindScene(p.sceneId);
    SceneHandle handle(p.sceneId);
    if (s) {
      const auto started = Clock::now();
      _loadTimes.lastUnloaded = s->name;
      _world.DestroySceneObjects(*s);
      // Handlers run between destroying the objects and removing the scene, so the handle can
      // still give its name and build index although the objects have been destroyed.
      RunHandlers(_unloaded, handle);
      _world.RemoveScene(*s);
      ++_loadTimes.unloads;
      _loadTimes.lastUnloadSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    }
    p.op->_progress = 1.0f;
    p.op->_done = true;
    return true;
  }
  if (p.stage == Pending::Stage::Read) {
    const auto started = Clock::now();
    Scene& scene = _world.CreateScene(p.name, p.path, p.buildIndex, SceneState::Building);
    p.sceneId = scene.id;
    p.op->_scene = SceneHandle(scene.id);
    if (Status built = BuildSceneFromFile(_world, scene, p.path, _assetsRoot); !built) {
      Fail(p, built.error());
      return true;
    }
    p.op->_progress = 0.9f;
    p.stage = Pending::Stage::Hold;
    ++_loadTimes.builds;
    _loadTimes.lastBuilt = p.name;
    _loadTimes.lastBuildSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  }
  if (p.stage == Pending::Stage::Hold) {
    if (!p.op->allowSceneActivation) return false;
    // Looked up again by id because the load may have been held over many steps, during which the
    // scene could have been removed.
    Scene* s = _world.FindScene(p.sceneId);
    if (!s) {
      Fail(p, "the scene vanished before activation");
      return true;
    }
    const auto started = Clock::now();
    _world.GoLive(*s);
    RunHandlers(_loaded, SceneHandle(s->id));
    ++_loadTimes.activations;
    _loadTimes.lastActivated = p.name;
    _loadTimes.lastActivationSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    p.op->_progress = 1.0f;
    p.op->_done = true;
    return true;
  }
  return true;
}

void SceneManager::Step() {
  // One completion per step keeps load work spread out and the order of
  // handlers relative to sequences predictable. Loads complete in the order
  // asked (a held load keeps the loads behind it waiting); an unload never
  // waits for a held load, so a scene marked unloading does not go on
  // running through a fade that holds the next level.
  bool heldLoadAhead = false;
  for (size_t i = 0; i < _pending.size(); ++i) {
    Pending& p = *_pending[i];
    if (p.kind == Pending::Kind::Load && heldLoadAhead) continue;
    if (!StepOne(p)) {  // only a held load is still unfinished after its step
      heldLoadAhead = true;
      continue;
    }
    // A handler run by StepOne may queue further operations. They are appended at the end, so
    // index i still belongs to the finished one.
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

Result<SceneHandle> SceneManager::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
    return Logged("scene build index " + std::to_string(buildIndex) + " is outside the build list");
  const auto& entry = _buildList[static_cast<size_t>(buildIndex)];
  return LoadSceneFileNow(JoinPath(_assetsRoot, entry.path), entry.name, buildIndex);
}

// Runs a load to its end on a local Pending, without waiting for queued operations. StepOne passes
// through both load stages in this one call as long as the operation allows activation.
Result<SceneHandle> SceneManager::LoadSceneFileNow(const std::string& path, std::string name, int buildIndex) {
  Pending p;
  p.kind = Pending::Kind::Load;
  p.op = std::make_shared<AsyncOperation>();
  p.path = path;
  p.name = std::move(name);
  p.buildIndex = buildIndex;
  StepOne(p);
  if (p.op->failed()) return Failure{p.op->error()};
  return p.op->scene();
}

int SceneManager::sceneCount() const {
  int n = 0;
  for (const auto& s : _world.scenes())
    if (s->isLoaded() && !s->persistent) ++n;
  return n;
}

SceneHandle SceneManager::GetSceneAt(int index) const {
  int n = 0;
  // The counter goes up only for scenes that pass the first two tests, so indices match sceneCount
  // and skip the persistent scene. An index out of range gives an empty handle.
  for (const auto& s : _world.scenes())
    if (s->isLoaded() && !s->persistent && n++ == index) return SceneHandle(s->id);
  return {};
}

SceneHandle SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (const auto& s : _world.scenes())
    if (s->isLoaded() && s->buildIndex == buildIndex) return SceneHandle(s->id);
  return {};
}

SceneHandle SceneManager::GetSceneByName(const std::string& name) const {
  for (const auto& s : _world.scenes())
    if (s->isLoaded() && s->name == name) return SceneHandle(s->id);
  return {};
}

SceneHandle SceneManager::GetActiveScene() const { return _world.activeScene(); }
bool SceneManager::SetActiveScene(SceneHandle scene) { return _world.SetActiveScene(scene); }

// The same owner and key are registered once, and a repeat keeps the first function. An entry
// whose owner has died does not count as a duplicate. A handler without an owner has id 0 and is
// told apart by its key alone.
void SceneManager::AddHandler(std::vector<Handler>& list, Component* owner, std::string key, LoadedHandler fn) {
  HandleId id = owner ? owner->Handle() : 0;
  for (const auto& h : list)
    if (h.owner == id && h.key == key && (id == 0 || HandleTable::Get().Resolve(id))) return;
  list.push_back(Handler{id, std::move(key), std::move(fn)});
}

void SceneManager::RemoveHandler(std::vector<Handler>& list, Component* owner, const std::string& key) {
  HandleId id = owner ? owner->Handle() : 0;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Handler& h) { return h.owner == id && h.key == key; }),
             list.end());
}

void SceneManager::AddSceneLoaded(Component* owner, std::string key, LoadedHandler fn) {
  AddHandler(_loaded, owner, std::move(key), std::move(fn));
}
void SceneManager::RemoveSceneLoaded(Component* owner, const std::string& key) { RemoveHandler(_loaded, owner, key); }
void SceneManager::AddSceneUnloaded(Component* owner, std::string key, LoadedHandler fn) {
  AddHandler(_unloaded, owner, std::move(key), std::move(fn));
}
void SceneManager::RemoveSceneUnloaded(Component* owner, const std::string& key) {
  RemoveHandler(_unloaded, owner, key);
}

void SceneManager::RunHandlers(std::vector<Handler>& list, SceneHandle scene) {
  // Drop handlers whose owner died; run the rest over a snapshot so a
  // handler may register or remove handlers.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Handler& h) { return h.owner != 0 && !HandleTable::Get().Resolve(h.owner); }),
             list.end());
  std::vector<Handler> snapshot = list;
  for (const auto& h : snapshot) {
    // Checked again because an earlier handler in this run may have destroyed the owner. A handler
    // added during the run is first called in the next one, as it is not in the snapshot.
    if (h.owner != 0 && !HandleTable::Get().Resolve(h.owner)) continue;
    h.fn(scene);
  }
}

}  // namespace tv
