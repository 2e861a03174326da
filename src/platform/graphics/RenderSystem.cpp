/*
 * Turns the contents of a World into device calls. RenderFrame first has Gather empty and refill
 * the per-frame lists through Walk, then sets the frame-wide state and runs DrawCamera over the
 * same lists for each camera. Those lists hold raw pointers, so they are only meant for the frame
 * that gathered them. Meshes and textures are created on first use and found again by key in maps.
 * Hooks sit in one list sorted by order, and changes made to it during a run are settled when that
 * run ends.
 */
#include "platform/graphics/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/SceneManager.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"

namespace tv {
namespace {

// Non-owning list shared by Install, For and the destructor. An entry lives exactly as long as its
// system, so For never returns a destroyed one.
std::vector<std::pair<const World*, RenderSystem*>>& Installed() {
  static std::vector<std::pair<const World*, RenderSystem*>> list;
  return list;
}

// Counts up from 1, so 0 is never issued. Unlike an address, a serial is not reused by a later
// system, which is what makes it fit for checking the cache kept in a MeshFilter.
std::uint64_t NextSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

// Unlit magenta, used for a submesh whose material slot is null or absent, so the gap shows
// whatever the light is.
MaterialParams MissingMaterial() {
  MaterialParams p;
  p.shader = ShaderKind::Unlit;
  p.color = Color{1, 0, 1, 1};
  return p;
}

}  // namespace

std::unique_ptr<RenderSystem> RenderSystem::Install(World& world, RenderDevice& device) {
  if (For(world)) {
    LogError("RenderSystem: this World already has a render system; not installed again");
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<RenderSystem> system(new RenderSystem(world, device));
  RenderSystem* raw = system.get();
  // The callback captures a raw pointer. It stays valid because the destructor removes this entry
  // from the World.
  raw->_systemId = world.AddSystem(FramePhase::Render, [raw] { raw->RenderFrame(); });
  Installed().emplace_back(&world, raw);
  return system;
}

RenderSystem* RenderSystem::For(const World& world) {
  for (const auto& [w, s] : Installed())
    if (w == &world) return s;
  return nullptr;
}

RenderSystem::RenderSystem(World& world, RenderDevice& device)
    : _world(world), _device(device), _serial(NextSerial()) {}

// Takes the Render callback away first, since it points at this object, then leaves the installed
// list so that the World can get a new system, and last releases the device resources.
RenderSystem::~RenderSystem() {
  _world.RemoveSystem(_systemId);
  auto& list = Installed();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& e) { return e.second == this; }), list.end());
  for (auto& [key, entry] : _meshes)
    for (MeshId id : entry.submeshes) _device.DestroyMesh(id);
  for (auto& [file, id] : _textures) _device.DestroyTexture(id);
  for (auto& [name, id] : _particleTextures) _device.DestroyTexture(id);
}

// --- hooks ---------------------------------------------------------------------

RenderSystem::HookId RenderSystem::AddHook(RenderHookStage stage, int order, Hook hook) {
  // Ids start at 1 and are not reused, so an old id cannot remove a newer hook.
  const HookId id = _nextHookId++;
  HookEntry e{id, stage, order, std::move(hook)};
  if (_runningHooks)
    _addedWhileRunning.push_back(std::move(e));
  else
    InsertHook(std::move(e));
  return id;
}

// upper_bound finds the place after all entries of equal order, which gives ties their order of
// adding: a new 5 put into 0, 5, 9 lands between 5 and 9.
void RenderSystem::InsertHook(HookEntry e) {
  auto at = std::upper_bound(_hooks.begin(), _hooks.end(), e,
                             [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; });
  _hooks.insert(at, std::move(e));
}

// Marks the entry in whichever list holds it; an unknown id changes nothing. During a run the
// erase has to wait, because the entry may be the very hook now executing, but the mark already
// keeps a later hook from being called in that run.
void RenderSystem::RemoveHook(HookId id) {
  for (auto& h : _hooks)
    if (h.id == id) h.removed = true;
  for (auto& h : _addedWhileRunning)
    if (h.id == id) h.removed = true;
  _hooksDirty = true;
  if (!_runningHooks) CompactHooks();
}

// Must not be called while hooks run, since it moves and destroys entries. Removed hooks go first,
// then the waiting ones are merged in the order they were added; one that was added and removed
// within the same run is never inserted.
void RenderSystem::CompactHooks() {
  if (!_hooksDirty && _addedWhileRunning.empty()) return;
  _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [](const HookEntry& e) { return e.removed; }), _hooks.end());
  for (auto& e : _addedWhileRunning)
    if (!e.removed) InsertHook(std::move(e));
  _addedWhileRunning.clear();
  _hooksDirty = false;
}

void RenderSystem::RunHooks(const RenderHookContext& context) {
  // The list stays put while hooks run: additions wait in their own list and
  // removals only mark, so the running callable is never moved or destroyed.
  _runningHooks = true;
  // Both stages share the list, so each entry is checked for its stage. The test of h.fn matters
  // because calling an empty std::function throws.
  for (const HookEntry& h : _hooks)
    if (h.stage == context.stage && !h.removed && h.fn) h.fn(context);
  _runningHooks = false;
  CompactHooks();
}

// --- gathering -------------------------------------------------------------------

void RenderSystem::Walk(GameObject& object, bool inActiveScene) {
  if (!object.activeInHierarchy()) return;
  const auto& components = object.components();
  for (std::size_t i = 1; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
      MeshFilter* filter = object.GetComponent<MeshFilter>();
      if (!filter) {
        LogOnce("graphics.renderer.nofilter", "MeshRenderer without a MeshFilter on its object draws nothing");
        continue;
      }
      // The matrix is copied here, so each camera pass of the frame draws the object at the same
      // place even if a hook moves it in between.
      if (const MeshEntry* mesh = MeshFor(*filter))
        _renderers.push_back(RendererItem{r, mesh, object.transform().localToWorldMatrix()});
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      _cameras.push_back(CameraItem{cam, _cameras.size()});
    } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
      if (line->positionCount() >= 2) _lines.push_back(line);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
      _particles.push_back(ps);
    } else if (auto* light = dynamic_cast<Light*>(c)) {
      // The first light found is kept until one from the active scene turns up; after that nothing
      // replaces it. With a light in scene A and another in the active scene B, B's wins although
      // A was walked first. The settings below are chosen in the same way.
      if (!_light || (inActiveScene && !_lightInActiveScene)) {
        _light = light;
        _lightInActiveScene = inActiveScene;
      }
    } else if (auto* settings = dynamic_cast<RenderSettings*>(c)) {
      if (!_settings || (inActiveScene && !_settingsInActiveScene)) {
        _settings = settings;
        _settingsInActiveScene = inActiveScene;
      }
    }
  }
  for (Transform* child : object.transform().children()) Walk(child->gameObject(), inActiveScene);
}

void RenderSystem::Gather() {
  _cameras.clear();
  _renderers.clear();
  _lines.clear();
  _particles.clear();
  _light = nullptr;
  _settings = nullptr;
  _lightInActiveScene = _settingsInActiveScene = false;
  const Scene* active = _world.activeScene().Get();
  // Pass 0 takes the ordinary scenes and pass 1 the persistent ones, wherever they stand in the
  // World's list.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& scene : _world.scenes()) {
      if (!scene->isLoaded() || scene->persistent != (pass == 1)) continue;
      const bool inActive = scene.get() == active;
      for (GameObject* root : scene->roots) Walk(*root, inActive);
    }
  // Insertion sort: stable, and no temporary buffer.
  for (std::size_t i = 1; i < _cameras.size(); ++i) {
    CameraItem item = _cameras[i];
    std::size_t j = i;
    // The strict comparison keeps equal depths in the order they were gathered: depths 1, 0, 0
    // become 0, 0, 1 with the two zeros unswapped.
    for (; j > 0 && _cameras[j - 1].camera->depth > item.camera->depth; --j) _cameras[j] = _cameras[j - 1];
    _cameras[j] = item;
  }
}

// --- resources -------------------------------------------------------------------

const RenderSystem::MeshEntry* RenderSystem::MeshFor(MeshFilter& filter) {
  // Looks in two places: the entry remembered by the filter, then the map shared by all filters of
  // this system. Only a miss in both builds and uploads. The key goes into a reused member so that
  // a steady frame need not create a new one.
  filter.KeyInto(_scratchKey);
  // The key alone is not enough: the remembered pointer may lead into the map of another system,
  // perhaps one already destroyed, and the serial rules that out.
  if (filter._cacheSystem == _serial && filter._cacheKey == _scratchKey)
    return static_cast<const MeshEntry*>(filter._cacheEntry);
  auto it = _meshes.find(_scratchKey);
  if (it == _meshes.end()) {
    MeshEntry entry;
    for (const MeshData& data : MeshFilter::Build(_scratchKey, _world.sceneManager().assetsRoot())) {
      const MeshId id = _device.CreateMesh(data);
      if (id) ++_uploadedMeshes;
      // A zero id is stored as well. It keeps the submesh indices in line with the material slots,
      // and DrawCamera skips it.
      entry.submeshes.push_back(id);
    }
    it = _meshes.emplace(_scratchKey, std::move(entry)).first;
  }
  filter._cacheSystem = _serial;
  filter._cacheKey = _scratchKey;
  // std::map does not move its nodes on insertion, and no entry is erased during the system's
  // life, so this pointer stays good as long as the serial matches.
  filter._cacheEntry = &it->second;
  return &it->second;
}

TextureId RenderSystem::TextureFor(const std::string& file) {
  if (auto it = _textures.find(file); it != _textures.end()) return it->second;
  // The empty name stands for the magenta stand-in of refused paths.
  const TextureId id = file.empty() ? _device.FallbackTexture() : _device.LoadTexture(file);
  _textures.emplace(file, id);
  return id;
}

// Does no caching itself. DrawParticles stores the result by name, which is what limits the
// warning to one per name.
TextureId RenderSystem::ParticleTexture(const std::string& relative) {
  Result<std::string> file = JoinAssetPath(_world.sceneManager().assetsRoot(), relative);
  if (file) return _device.LoadTexture(file.value());
  LogWarning("Render: particle texture ", file.error(), "; using magenta");
  return _device.FallbackTexture();
}

MaterialParams RenderSystem::ParamsFor(const Material* material) {
  if (!material) return MissingMaterial();
  // Three cases: a refused path gets the fallback texture through the empty name, no texture file
  // gives id 0, and otherwise the file is loaded or found in the cache.
  const TextureId texture = material->textureRefused()       ? TextureFor({})
                            : material->textureFile().empty() ? 0
                                                              : TextureFor(material->textureFile());
  return material->Params(texture);
}

// --- drawing -----------------------------------------------------------------------

void RenderSystem::DrawLines(const Camera&) {
  // Segments with a positive width are drawn one by one; the rest are collected as vertex pairs
  // from all lines and sent in a single call at the end.
  _thinLines.clear();
  for (LineRenderer* line : _lines) {
    const int n = line->positionCount();
    Vector3 a = line->WorldPoint(0);
    for (int i = 1; i < n; ++i) {
      const Vector3 b = line->WorldPoint(i);
      // Width and colour of a wide segment are sampled at its middle: three points give 0.25 and
      // 0.75. Walk admits only lines with at least two points, so n - 1 is never zero.
      const float t = (float(i) - 0.5f) / float(n - 1);
      const float width = line->WidthAt(t);
      if (width > 0) {
        _device.DrawLine(a, b, width, line->ColorAt(t));
      } else {
        // Thin segments take a colour at each end instead, so with three points the first runs
        // from the colour at 0 to the colour at 0.5.
        _thinLines.push_back(LineVertex{a, line->ColorAt(float(i - 1) / float(n - 1))});
        _thinLines.push_back(LineVertex{b, line->ColorAt(float(i) / float(n - 1))});
      }
      a = b;
    }
  }
  if (!_thinLines.empty()) _device.DrawLines(_thinLines);
}

void RenderSystem::DrawParticles(const Camera& camera, const CameraParams&) {
  // The camera's own right and up axes span the quads, so that they face this camera. That is why
  // they are rebuilt in each camera pass.
  const Quaternion rot = camera.transform().rotation().Normalized();
  const Vector3 right = rot * Vector3::Right();
  const Vector3 up = rot * Vector3::Up();
  for (ParticleSystem* ps : _particles) {
    if (ps->particleCount() == 0) continue;
    _quads.clear();
    for (const Particle& p : ps->particles()) {
      // Half the size, because the corners are offset both ways from the centre: size 2 puts them
      // 1 unit out along each axis.
      const float h = 0.5f * ps->CurrentSize(p);
      if (h <= 0) continue;
      const Vector3 c = ps->WorldPosition(p);
      const Color col = ps->CurrentColor(p);
      const Vector3 r = right * h, u = up * h;
      // Four vertices per particle, going round from lower left to lower right, upper right and
      // upper left. The texture's v runs downwards, hence 1 at the bottom.
      _quads.push_back(UIVertex{c - r - u, {0, 1}, col});
      _quads.push_back(UIVertex{c + r - u, {1, 1}, col});
      _quads.push_back(UIVertex{c + r + u, {1, 0}, col});
      _quads.push_back(UIVertex{c - r + u, {0, 0}, col});
    }
    if (_quads.empty()) continue;
    UIDrawParams params;
    params.shader = ShaderKind::UI;
    params.space = UISpace::World;
    if (!ps->texture.empty()) {
      auto it = _particleTextures.find(ps->texture);
      // The texture is resolved only on a miss; a failed name is stored too, with the fallback id.
      if (it == _particleTextures.end())
        it = _particleTextures
                 .emplace(ps->texture, ParticleTexture(ps->texture))
                 .first;
      params.texture = it->second;
    }
    _device.DrawUI(_quads, params);
  }
}

void RenderSystem::DrawCamera(const Camera& camera, const CameraParams& params) {
  _device.SetCamera(params);
  for (const RendererItem& item : _renderers) {
    const auto& slots = item.renderer->sharedMaterials();
    // A renderer without slots still draws its first submesh, in magenta. Beyond that the shorter
    // list decides: with 3 submeshes, 0 slots draw 1, 2 slots draw 2 and 5 slots draw 3.
    const std::size_t draws = std::min(std::max<std::size_t>(slots.size(), 1), item.mesh->submeshes.size());
    for (std::size_t i = 0; i < draws; ++i) {
      const MeshId mesh = item.mesh->submeshes[i];
      if (!mesh) continue;
      const Material* m = i < slots.size() ? slots[i].get() : nullptr;
      _device.DrawMesh(mesh, ParamsFor(m), item.model);
    }
  }
  DrawLines(camera);
  DrawParticles(camera, params);
  const int w = _device.DrawableWidth(), h = _device.DrawableHeight();
  RunHooks(RenderHookContext{_device, RenderHookStage::Camera, &camera, &params, w, h});
}

void RenderSystem::RenderFrame() {
  Gather();
  const int w = _device.DrawableWidth(), h = _device.DrawableHeight();

  _device.SetLight(_light ? _light->Params() : DirectionalLight{});
  _device.SetFog(_settings ? _settings->Params() : FogParams{});
  DepthOfFieldParams dof;
  if (!_cameras.empty()) {
    // The list is sorted, so the last camera is the one with the highest depth; its effect goes
    // for the whole frame. Without an enabled effect the default parameters are sent, which
    // replaces last frame's setting.
    auto* effect = _cameras.back().camera->GetComponent<DepthOfField>();
    if (effect && effect->enabled()) dof = effect->Params();
  }
  _device.SetDepthOfField(dof);

  _device.BeginFrame(_cameras.empty() ? Color::Black() : _cameras.front().camera->clearColor);
  _drawnCameras.clear();
  for (const CameraItem& item : _cameras) {
    const CameraParams params = item.camera->Params(w, h);
    _drawnCameras.emplace_back(item.camera);
    DrawCamera(*item.camera, params);
  }
  // No camera belongs to this stage, so overlay hooks get null for camera and params and must not
  // read them.
  RunHooks(RenderHookContext{_device, RenderHookStage::Overlay, nullptr, nullptr, w, h});
  _device.EndFrame();
}

}  // namespace tv
