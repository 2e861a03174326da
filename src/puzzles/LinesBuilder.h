#pragma once
// The lines puzzle at content-build time.
//
// Builder (level bake, BuilderRegistry "PuzzleLines"): from the puzzle's
// `gridWidth` and `gridMatrix` (the prefab writes them from a grid in the
// lines-grid text form), the scene's PuzzleManager (templates, colours,
// sprites, sizes) and the puzzle's own canvas, it fits the canvas to the
// grid (w*s + (w-1)*g square), builds the anchor squares (AnchorPoint.Init)
// and the cells "CELL_" + p (InitGridColliders), and sets `anchorPoints`,
// `gridMatrixCompleted` (the solver's only solution) and `numOfLines`. It
// refuses, with one message naming the puzzle and the field, a grid that is
// not square, has no sizes for its width, exceeds its surface, has a value
// without exactly two anchors or past lineColors / lineAnchors, or has not
// exactly one solution under the game's rule (with the solver's reason).
//
// Content rules ("lines-data", "lines-grid", "lines-cells") on every baked
// PuzzleLines: its level data is usable (PuzzleLines::DataProblem), its grid
// has exactly one solution equal to gridMatrixCompleted, and every cell
// without an anchor has its cell object.
//
// Registration at start-up on one thread.
namespace tv {

class Component;
class BuildContext;
class ContentReport;

void RegisterLinesBuilder();
bool BuildLinesPuzzle(Component& component, BuildContext& ctx);
void CheckLinesPuzzle(const Component& component, ContentReport& report);

}  // namespace tv
