#pragma once
// Registers the physics components (colliders, the first-person controller
// and the on-screen controls) with the ComponentRegistry. Idempotent; the
// application calls it at start-up, tests in SetUp.
namespace tv {

void RegisterPhysicsComponents();

}  // namespace tv
