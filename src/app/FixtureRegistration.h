#pragma once
// The fixture registry: components that exist only for tests and fixture
// scenes (probes, stand-in puzzles). The game registers them only when it
// runs with --fixtures, so a shipped scene that names one is refused.
// Idempotent; main thread, before any scene loads.
namespace tv {

void RegisterFixtureComponents();

}  // namespace tv
