#pragma once
// Content rules of the world and of whole levels, for the content check
// (ContentRules.h): the game's scene list, what every level scene holds (one
// level script, its outro target, one PuzzleManager listing every puzzle, one
// player body with its camera), the world kinds (Tovrin, PuzzleBox, Door,
// Gate, Trigger, hints, analytics volumes) and what each level script reads
// from its own data. Registered once at start-up with the world components.
namespace tv {

void RegisterLevelContentRules();

}  // namespace tv
