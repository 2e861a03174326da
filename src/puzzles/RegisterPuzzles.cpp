/*
 * Registers the puzzle components and their content rules from one function that can be called
 * again without effect.
 */
#include "puzzles/RegisterPuzzles.h"

#include "platform/engine/Reflection.h"
#include "puzzles/ControlSize.h"
#include "puzzles/LinesBuilder.h"
#include "puzzles/LinesGridParam.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleManager.h"
#include "puzzles/PuzzleSlots.h"
#include "puzzles/PuzzleSlotsHint.h"
#include "puzzles/StonesContentRules.h"

namespace tv {

void RegisterPuzzleComponents() {
  // A function-local static is initialised once, even when first calls race, so later calls skip
  // the lambda and its registrations.
  static const bool registered = [] {
    ComponentRegistry::Get().Register<PuzzleManager>();
    RegisterLinesGridParam();
    ComponentRegistry::Get().Register<PuzzleButtons>();
    ComponentRegistry::Get().Register<PuzzleSlots>();
    ComponentRegistry::Get().Register<PuzzleSlotsHint>();
    RegisterStonesContentRules();
    RegisterPuzzleContentRules();
    ComponentRegistry::Get().Register<PuzzleLines>();
    RegisterLinesBuilder();
    return true;
  }();
  (void)registered;
}

}  // namespace tv
