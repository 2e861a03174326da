#pragma once
// Registers the core components (GameSettings) with the component registry.
// Idempotent; the app calls it at start-up, tests in SetUp.
namespace tv {

void RegisterCoreComponents();

}  // namespace tv
