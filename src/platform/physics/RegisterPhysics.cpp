/*
 * Hands seven component types to the shared ComponentRegistry: four colliders, the first-person
 * controller and two on-screen controls. No flag is kept here, so a repeat call passes every type
 * to Register again and relies on it accepting that.
 */
#include "platform/physics/RegisterPhysics.h"

#include "platform/engine/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/physics/SphereCollider.h"

namespace tv {

void RegisterPhysicsComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<MeshCollider>();
  registry.Register<FirstPersonController>();
  registry.Register<MoveJoystick>();
  registry.Register<LookPad>();
}

}  // namespace tv
