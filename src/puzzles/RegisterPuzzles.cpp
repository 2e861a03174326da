#include "puzzles/RegisterPuzzles.h"

#include "platform/engine/Reflection.h"
#include "puzzles/LinesGridParam.h"
#include "puzzles/PuzzleManager.h"

namespace tv {

void RegisterPuzzleComponents() {
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PuzzleManager>();
    RegisterLinesGridParam();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
