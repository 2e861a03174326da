/*
 * Connects layout, events and drawing to a World's frame. The Input system updates input and then
 * routes events; the Render system attaches hooks if needed, prepares the vertex lists and may
 * draw them. Hooks and the Render system both go through PrepareOnce, so whichever runs first in a
 * frame does the work and the others reuse it.
 */
#include "platform/ui/UISystem.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/input/Input.h"

namespace tv {

UISystem::UISystem(World& world, RenderDevice* device)
    : _world(world),
      _device(device),
      _resources(std::make_unique<UIResources>(device, world.sceneManager().assetsRoot())),
      _events(std::make_unique<EventSystem>(world, _tree)),
      _renderer(std::make_unique<UIRenderer>(*_resources)) {
  _inputSystem = world.AddSystem(FramePhase::Input, [this] {
    Input::Update(Time::frameCount);
    _events->Process();
  });
  _renderSystem = world.AddSystem(FramePhase::Render, [this] {
    HookIntoRenderSystem();
    PrepareOnce();
    // Draws directly only when no hooks are attached; otherwise the UI would be drawn twice.
    if (!_hookedSystem && drawInRenderPhase && _device) {
      _renderer->DrawWorld(*_device);
      _renderer->DrawScreen(*_device);
    }
  });
  HookIntoRenderSystem();
}

UISystem::~UISystem() {
  _world.RemoveSystem(_inputSystem);
  _world.RemoveSystem(_renderSystem);
  // Hooks are removed only if the world still has the same RenderSystem. _hookedSystem is just
  // compared, never dereferenced, so it may refer to one that is gone.
  if (RenderSystem* rs = RenderSystem::For(_world); rs && rs == _hookedSystem) {
    rs->RemoveHook(_cameraHook);
    rs->RemoveHook(_overlayHook);
  }
}

void UISystem::HookIntoRenderSystem() {
  RenderSystem* rs = RenderSystem::For(_world);
  // Runs every Render phase, so a RenderSystem added after construction is still picked up, and
  // hooks are added once for it.
  if (rs == _hookedSystem) return;
  _hookedSystem = rs;
  if (!rs) return;
  if (!_device) {
    _device = &rs->device();
    _resources->SetDevice(_device);
  }
  _cameraHook = rs->AddHook(RenderHookStage::Camera, 0, [this](const RenderHookContext& ctx) {
    PrepareOnce();
    _renderer->DrawWorld(ctx.device);
  });
  _overlayHook = rs->AddHook(RenderHookStage::Overlay, 0, [this](const RenderHookContext& ctx) {
    PrepareOnce();
    _renderer->DrawScreen(ctx.device);
  });
}

void UISystem::Prepare() {
  const std::string& root = _world.sceneManager().assetsRoot();
  if (_resources->assetsRoot() != root) _resources->SetAssetsRoot(root);
  _tree.Build(Input::screenWidth(), Input::screenHeight());
  _renderer->Prepare(_tree);
  // A direct Prepare also marks the frame, so a later PrepareOnce in that frame does nothing.
  _preparedFrame = Time::frameCount;
}

void UISystem::PrepareOnce() {
  if (_preparedFrame != Time::frameCount) Prepare();
}

}  // namespace tv
