#pragma once
// UISystem: the UI of one World — layout, event routing and drawing.
//
// Constructing it registers two systems on the world:
//   Input phase:  Input::Update (idempotent per frame), then the EventSystem
//                 (hit testing and pointer events), before physics and Update;
//   Render phase: layout, geometry rebuilds and the per-frame vertex lists
//                 (Prepare, once per frame).
// Drawing: when the world has a RenderSystem (platform/graphics), the UI adds
// itself to its frame as hooks — world-space canvases in every camera pass,
// screen-space canvases in the overlay — and uses its device when none was
// given here. Without one, and with drawInRenderPhase and a device, the
// Render-phase system draws into the device directly (for a frame owner that
// brackets Tick with BeginFrame/EndFrame); or the owner calls DrawWorld after
// each SetCamera and DrawScreen before EndFrame itself.
// Destroying it removes its systems and hooks. The device (optional; without
// one every texture is white) must outlive it. Main thread only.
#include <memory>

#include "platform/engine/World.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIRenderer.h"
#include "platform/ui/UIResources.h"
#include "platform/ui/UITree.h"

namespace tv {

class UISystem {
 public:
  explicit UISystem(World& world, RenderDevice* device = nullptr);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  bool drawInRenderPhase = true;

  EventSystem& events() { return *_events; }
  UIRenderer& renderer() { return *_renderer; }
  UIResources& resources() { return *_resources; }
  const UITree& tree() const { return _tree; }

  // Layout + geometry + vertex lists for the current screen size; run by the
  // Render-phase system, callable directly (tests, tools).
  void Prepare();
  // Prepare() unless it already ran this frame.
  void PrepareOnce();
  void DrawScreen(RenderDevice& device) const { _renderer->DrawScreen(device); }
  void DrawWorld(RenderDevice& device) const { _renderer->DrawWorld(device); }
  void DrawScreen(RenderQueue& queue) const { _renderer->DrawScreen(queue); }
  void DrawWorld(RenderQueue& queue) const { _renderer->DrawWorld(queue); }

 private:
  World& _world;
  RenderDevice* _device;
  UITree _tree;
  std::unique_ptr<UIResources> _resources;
  std::unique_ptr<EventSystem> _events;
  std::unique_ptr<UIRenderer> _renderer;
  void HookIntoRenderSystem();

  World::SystemId _inputSystem = 0;
  World::SystemId _renderSystem = 0;
  const void* _hookedSystem = nullptr;
  std::uint64_t _cameraHook = 0, _overlayHook = 0;
  std::int64_t _preparedFrame = -1;
};

}  // namespace tv
