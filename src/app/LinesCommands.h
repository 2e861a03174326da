#pragma once
// The script step that draws on a lines puzzle like a player's finger:
//   draw PUZZLE CELLS [SECONDS] [mouse]
// PUZZLE names the object with the PuzzleLines; CELLS are grid positions,
// comma-separated ("2,1,0,4"): the first cell's anchor label is pressed,
// the pointer then passes the centre of each listed cell (a repeated cell
// steps back) through the puzzle camera, and is released on the last. Each
// cell takes one frame, or SECONDS spread over them (at least one frame
// each). `draw PUZZLE solution` draws every pair of the puzzle's only
// solution, one stroke a pair. `mouse` uses the mouse instead of a touch.
// On a puzzle that is not active (entered, pan ended) the step fails with a
// line and draws nothing.
namespace tv {

class ScriptDriver;

void RegisterLinesCommands(ScriptDriver& driver);

}  // namespace tv
