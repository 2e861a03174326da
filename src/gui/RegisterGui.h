#pragma once
// Registers the GUI-side components (UI effects, small visual components)
// with the component registry. Idempotent; the app calls it at start-up,
// tests in SetUp.
namespace tv {

void RegisterGuiComponents();

}  // namespace tv
