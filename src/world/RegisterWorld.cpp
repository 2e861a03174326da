#include "world/RegisterWorld.h"

#include <string>

#include "platform/engine/Reflection.h"
#include "world/HintBase.h"
#include "world/HintTrigger.h"
#include "world/Level0LookHint.h"
#include "world/Level0PeekHint.h"
#include "world/PlaceholderLevel.h"
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"

namespace tv {

void RegisterWorldComponents() {
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PlayerController>();
    ComponentRegistry::Get().Register<PuzzleBox>();
    ComponentRegistry::Get().Register<HintBase>();
    ComponentRegistry::Get().Register<Level0LookHint>();
    ComponentRegistry::Get().Register<Level0PeekHint>();
    ComponentRegistry::Get().Register<HintTrigger>();
    ComponentRegistry::Get().Register<PlaceholderLevel>();
    LevelBase::RegisterContentRules(std::string(PlaceholderLevel::kTypeName));
    return true;
  }();
  (void)registered;
}

}  // namespace tv
