/*
 * Passes each rendering component type to the single registry that ComponentRegistry::Get()
 * returns. Registration happens when the caller asks for it, not during static initialisation, and
 * a component type left out of the list is not registered by this function.
 */
#include "platform/graphics/RegisterGraphics.h"

#include "platform/graphics/Camera.h"
#include "platform/graphics/DepthOfField.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"

namespace tv {

void RegisterGraphicsComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Register<Camera>();
  registry.Register<DepthOfField>();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
  registry.Register<RenderSettings>();
  registry.Register<LineRenderer>();
  registry.Register<ParticleSystem>();
}

}  // namespace tv
