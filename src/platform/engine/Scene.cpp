/*
 * Looks up the stored id in the current World on each call, so a missing scene or World gives
 * null, false, "" or -1.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/World.h"

namespace tv {

Scene* SceneHandle::Get() const { return World::HasCurrent() ? World::Current().FindScene(_id) : nullptr; }
bool SceneHandle::IsLoaded() const {
  Scene* s = Get();
  return s && s->isLoaded();
}
std::string SceneHandle::name() const {
  Scene* s = Get();
  return s ? s->name : std::string{};
}
int SceneHandle::buildIndex() const {
  Scene* s = Get();
  return s ? s->buildIndex : -1;
}

}  // namespace tv
