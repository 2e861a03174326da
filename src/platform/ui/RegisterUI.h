#pragma once
// Registers every UI component type with the ComponentRegistry (scene files,
// Instantiate, dumps). Idempotent; call once at start-up and in test SetUp.
namespace tv {
void RegisterUIComponents();
}  // namespace tv
