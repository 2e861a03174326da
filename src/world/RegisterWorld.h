#pragma once
// Registers the world components (the player controller) with the component
// registry. Idempotent; the app calls it at start-up, tests in SetUp.
namespace tv {

void RegisterWorldComponents();

}  // namespace tv
