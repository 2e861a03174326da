/*
 * Registers the world's component classes with the ComponentRegistry and, for the level classes
 * among them, also passes the class's kTypeName to LevelBase::RegisterContentRules.
 * RegisterLevelContentRules follows once the list is through. The whole list sits in a lambda that
 * initialises a local static, which is what lets callers repeat the call without registering
 * twice.
 */
#include "world/RegisterWorld.h"

#include <string>

#include "platform/engine/Reflection.h"
#include "world/Door.h"
#include "world/EnvironmentParticles.h"
#include "world/EnvironmentTrigger.h"
#include "world/Gate.h"
#include "world/HintBase.h"
#include "world/HintTrigger.h"
#include "world/InteractableObject.h"
#include "world/Level0.h"
#include "world/Level0LookHint.h"
#include "world/Level0PeekHint.h"
#include "world/Level1.h"
#include "world/LevelContentRules.h"
#include "world/OnTriggerAnalyticsLogEvent.h"
#include "world/PlaceholderLevel.h"
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"
#include "world/Tutorial.h"

namespace tv {

void RegisterWorldComponents() {
  // The language initialises a local static once per process, so the lambda runs on the first call
  // alone; a registry emptied later would not be refilled by calling this again.
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PlayerController>();
    ComponentRegistry::Get().Register<PuzzleBox>();
    ComponentRegistry::Get().Register<HintBase>();
    ComponentRegistry::Get().Register<Level0LookHint>();
    ComponentRegistry::Get().Register<Level0PeekHint>();
    ComponentRegistry::Get().Register<HintTrigger>();
    ComponentRegistry::Get().Register<PlaceholderLevel>();
    // A level type takes two steps: its own registration, then its content rules under the same
    // kTypeName.
    LevelBase::RegisterContentRules(std::string(PlaceholderLevel::kTypeName));
    ComponentRegistry::Get().Register<Level0>();
    LevelBase::RegisterContentRules(std::string(Level0::kTypeName));
    ComponentRegistry::Get().Register<Level1>();
    LevelBase::RegisterContentRules(std::string(Level1::kTypeName));
    ComponentRegistry::Get().Register<Tutorial>();
    LevelBase::RegisterContentRules(std::string(Tutorial::kTypeName));
    ComponentRegistry::Get().Register<Tovrin>();
    ComponentRegistry::Get().Register<Trigger>();
    ComponentRegistry::Get().Register<Door>();
    ComponentRegistry::Get().Register<Gate>();
    ComponentRegistry::Get().Register<EnvironmentTrigger>();
    ComponentRegistry::Get().Register<EnvironmentParticles>();
    ComponentRegistry::Get().Register<OnTriggerAnalyticsLogEvent>();
    ComponentRegistry::Get().Register<InteractableObject>();
    RegisterLevelContentRules();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
