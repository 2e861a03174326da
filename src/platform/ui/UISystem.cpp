#include "platform/ui/UISystem.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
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
    Prepare();
    if (drawInRenderPhase && _device) {
      _renderer->DrawWorld(*_device);
      _renderer->DrawScreen(*_device);
    }
  });
}

UISystem::~UISystem() {
  _world.RemoveSystem(_inputSystem);
  _world.RemoveSystem(_renderSystem);
}

void UISystem::Prepare() {
  _resources->SetAssetsRoot(_world.sceneManager().assetsRoot());
  _tree.Build(Input::screenWidth(), Input::screenHeight());
  _renderer->Prepare(_tree);
}

}  // namespace tv
