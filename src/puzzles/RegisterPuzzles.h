#pragma once
// Registers the puzzle components with the component registry. Idempotent;
// the app calls it at start-up, tests in SetUp.
namespace tv {

void RegisterPuzzleComponents();

}  // namespace tv
