#pragma once
// RenderSystem: draws a World through a RenderDevice once per frame, in the
// World's Render phase.
//
// Each frame it walks the loaded scenes (load order, persistent scene last;
// objects parent before children, inactive subtrees skipped) and collects
// every enabled Camera, MeshRenderer (with the MeshFilter of its object),
// LineRenderer and ParticleSystem, the Light and the RenderSettings. Then:
//   light, fog and depth of field (the last camera's DepthOfField) are set;
//   BeginFrame(clear colour of the first camera);
//   per camera, lowest depth first (ties in scene order): SetCamera, meshes
//     (culled by the queue), lines, particle quads, then the Camera hooks;
//   the Overlay hooks (screen-space UI) once, after every camera;
//   EndFrame() submits.
// With no enabled camera only the overlay hooks draw.
//
// Hooks are how other systems (the UI) add to the same frame: a Camera hook
// runs inside each camera pass (world-space UI), an Overlay hook once before
// submission (screen-space UI). Lower order runs first, ties in the order
// added. A hook may add or remove hooks (its own included) while it runs;
// a hook added then first runs at the next stage.
//
// Resources: each distinct mesh source is built and uploaded once and kept
// for the system's lifetime; each texture file is loaded once. All are
// released on the device when the system is destroyed.
// Memory: a steady frame allocates nothing (buffers keep their capacity).
// Lifetime: the World and the device must outlive the system; destroying
// the system removes its Render-phase entry from the World.
// Threads: main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/render/RenderDevice.h"

namespace tv {

class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class Light;
class RenderSettings;
class Material;

enum class RenderHookStage { Camera, Overlay };

struct RenderHookContext {
  RenderDevice& device;
  RenderHookStage stage;
  const Camera* camera = nullptr;        // Camera stage: the camera being drawn
  const CameraParams* params = nullptr;  // Camera stage: its matrices and viewport
  int drawableWidth = 0;
  int drawableHeight = 0;
};

class RenderSystem {
 public:
  using HookId = std::uint64_t;
  using Hook = std::function<void(const RenderHookContext&)>;

  // Hooks the system into world's Render phase. One system per World: a
  // second Install for the same World logs an error and returns nullptr.
  static std::unique_ptr<RenderSystem> Install(World& world, RenderDevice& device);
  // The system installed for world, or nullptr.
  static RenderSystem* For(const World& world);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // One frame, as the Render phase runs it (tests may call it directly).
  void RenderFrame();

  HookId AddHook(RenderHookStage stage, int order, Hook hook);
  void RemoveHook(HookId id);

  RenderDevice& device() const { return _device; }
  // The commands of the frame being built (inside hooks), else of the last
  // submitted frame.
  const RenderQueue& Queue() const { return _device.Queue(); }
  // The cameras of the last frame, in the order their passes were drawn.
  const std::vector<Ref<Camera>>& LastFrameCameras() const { return _drawnCameras; }
  // Distinct meshes uploaded so far (one per mesh source and submesh).
  int UploadedMeshCount() const { return _uploadedMeshes; }

 private:
  RenderSystem(World& world, RenderDevice& device);

  struct MeshEntry {
    std::vector<MeshId> submeshes;
  };
  struct RendererItem {
    MeshRenderer* renderer;
    const MeshEntry* mesh;
    Matrix4 model;
  };
  struct CameraItem {
    Camera* camera;
    std::size_t order;
  };
  struct HookEntry {
    HookId id;
    RenderHookStage stage;
    int order;
    Hook fn;
    bool removed = false;
  };

  void Gather();
  void Walk(GameObject& object, bool inActiveScene);
  const MeshEntry* MeshFor(MeshFilter& filter);
  TextureId TextureFor(const std::string& file);
  // A particle system's texture (assets-root relative); a refused path is
  // the magenta stand-in, with one line.
  TextureId ParticleTexture(const std::string& relative);
  MaterialParams ParamsFor(const Material* material);
  void DrawCamera(const Camera& camera, const CameraParams& params);
  void DrawLines(const Camera& camera);
  void DrawParticles(const Camera& camera, const CameraParams& params);
  void RunHooks(const RenderHookContext& context);

  World& _world;
  RenderDevice& _device;
  World::SystemId _systemId = 0;
  std::uint64_t _serial = 0;

  // Gathered each frame (capacity kept).
  std::vector<CameraItem> _cameras;
  std::vector<RendererItem> _renderers;
  std::vector<LineRenderer*> _lines;
  std::vector<ParticleSystem*> _particles;
  Light* _light = nullptr;
  bool _lightInActiveScene = false;
  RenderSettings* _settings = nullptr;
  bool _settingsInActiveScene = false;
  std::vector<Ref<Camera>> _drawnCameras;

  // Scratch buffers.
  std::vector<LineVertex> _thinLines;
  std::vector<UIVertex> _quads;
  MeshSourceKey _scratchKey;

  std::map<MeshSourceKey, MeshEntry> _meshes;
  std::unordered_map<std::string, TextureId> _textures;          // by file
  std::unordered_map<std::string, TextureId> _particleTextures;  // by name as written
  int _uploadedMeshes = 0;

  void InsertHook(HookEntry entry);
  void CompactHooks();

  std::vector<HookEntry> _hooks;
  std::vector<HookEntry> _addedWhileRunning;  // merged once the run ends
  HookId _nextHookId = 1;
  bool _hooksDirty = false;
  bool _runningHooks = false;
};

}  // namespace tv
