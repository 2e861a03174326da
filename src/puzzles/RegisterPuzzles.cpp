#include "puzzles/RegisterPuzzles.h"

#include "platform/engine/Reflection.h"
#include "puzzles/PuzzleManager.h"

namespace tv {

void RegisterPuzzleComponents() {
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PuzzleManager>();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
