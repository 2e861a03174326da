#pragma once
// The content check's rules for the buttons and slots puzzles and the hint
// display: the level data their run-time checks would otherwise log at start
// (a code shorter than the stones, a stone without its stone, renderer or
// bound control, wheels not four or without their parts, a code written in
// level data, a hint short of mounts or figures). Registered once, with the
// puzzle components.
namespace tv {

void RegisterStonesContentRules();

}  // namespace tv
