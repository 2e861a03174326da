/*
 * Start is a ladder of decisions: the overlay's two extra objects go first, then a kept controller
 * elsewhere, an unset canvas or an empty canvas each ends in removal. What passes all three is
 * moved, with its canvas, out of reach of scene loads.
 */
#include "gui/DebugController.h"

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace tv {

void DebugController::Start() {
  World& world = World::Current();
  if (GameObject* counter = fpsCounter.Get())
    world.Destroy(*counter);
  else
    LogWarning("DebugController: fpsCounter is unset; a frame counter in the overlay stays");
  if (GameObject* text = testingText.Get())
    world.Destroy(*text);
  else
    LogWarning("DebugController: testingText is unset; a testing text in the overlay stays");
  for (DebugController* other : world.FindAll<DebugController>(true)) {
    // _kept turns true only further down, so of two controllers that start together the first to
    // get there stays and the second removes itself.
    if (other != this && other->_kept && !other->IsDestroyed()) {
      LogInfo("DebugController: a debug overlay is kept already; this one is removed");
      RemoveSelf();
      return;
    }
  }
  Canvas* debugCanvas = canvas.Get();
  if (!debugCanvas) {
    LogWarning("DebugController: canvas is unset; nothing is kept");
    world.Destroy(gameObject());
    return;
  }
  if (debugCanvas->transform().childCount() > 0) {
    _kept = true;
    world.DontDestroyOnLoad(gameObject());
    world.DontDestroyOnLoad(debugCanvas->gameObject());
    return;
  }
  RemoveSelf();
}

void DebugController::RemoveSelf() {
  World& world = World::Current();
  if (Canvas* debugCanvas = canvas.Get()) world.Destroy(debugCanvas->gameObject());
  world.Destroy(gameObject());
}

}  // namespace tv
