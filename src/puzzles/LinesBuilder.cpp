/*
 * Turns the number grid of a lines puzzle into scene objects at bake time and checks the baked
 * result afterwards. BuildLinesPuzzle first tests sizes, anchors and templates, then asks the
 * solver for the single solution, and only after that resizes the canvas and creates anchor
 * squares and cells, so a grid refused by those tests has changed nothing on the puzzle.
 * CheckLinesPuzzle builds nothing: it reads the finished puzzle and reports what does not fit
 * together. Both take sizes and line lists from the PuzzleManager found in the puzzle's own scene.
 */
#include "puzzles/LinesBuilder.h"

#include <map>
#include <string>

#include "platform/engine/Builders.h"
#include "platform/engine/ContentRules.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleManager.h"
#include "puzzles/solver/LinesLevelCheck.h"
#include "puzzles/solver/LinesSolver.h"

namespace tv {
namespace {

// Searches depth first, the object itself before its children, so with several managers in a scene
// the first in hierarchy order is used.
PuzzleManager* FindIn(GameObject& o) {
  if (PuzzleManager* m = o.GetComponent<PuzzleManager>()) return m;
  for (Transform* c : o.transform().children())
    if (PuzzleManager* m = FindIn(c->gameObject())) return m;
  return nullptr;
}

// The PuzzleManager of the puzzle's own scene: at bake time no singleton is live.
PuzzleManager* SceneManagerOf(const Component& c) {
  Scene* scene = c.gameObject().scene();
  if (!scene) return nullptr;
  for (GameObject* root : scene->roots)
    if (PuzzleManager* m = FindIn(*root)) return m;
  return nullptr;
}

constexpr const char* ANCHOR_PREFIX = "ANCHOR_";

// std::to_string writes six decimals. The erase stops at the last character that is not a zero, so
// 2.500000 becomes 2.5, and 100.000000 becomes "100." before the point is dropped as well.
std::string Num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

bool BuildLinesPuzzle(Component& component, BuildContext& ctx) {
  auto& puzzle = static_cast<PuzzleLines&>(component);
  PuzzleManager* manager = SceneManagerOf(puzzle);
  if (!manager) return ctx.Fail(puzzle, "gridMatrix", "the scene has no PuzzleManager for the lines puzzle's sizes");
  const int w = puzzle.gridWidth;
  const size_t cells = puzzle.gridMatrix.size();
  // The minimum is tested first, so a negative width never reaches the casts, and the subtraction
  // for `entry` below cannot wrap around.
  if (w < PuzzleManager::MIN_GRID_WIDTH || cells != static_cast<size_t>(w) * static_cast<size_t>(w))
    return ctx.Fail(puzzle, "gridMatrix",
                    "the grid is not square with at least 3 columns (" + std::to_string(w) + " wide, " +
                        std::to_string(cells) + " cells)");
  // The size lists begin at the smallest width: MIN_GRID_WIDTH reads entry 0, the next width entry
  // 1.
  const size_t entry = static_cast<size_t>(w - PuzzleManager::MIN_GRID_WIDTH);
  if (entry >= manager->squareSizes.size() || entry >= manager->spaceSizes.size())
    return ctx.Fail(puzzle, "gridWidth",
                    "PuzzleManager has no squareSizes / spaceSizes entry for width " + std::to_string(w));
  const float s = manager->squareSizes[entry];
  const float g = manager->spaceSizes[entry];
  Canvas* canvas = puzzle.myCanvas.Get();
  RectTransform* surface = canvas ? canvas->rectTransform() : nullptr;
  if (!surface) return ctx.Fail(puzzle, "myCanvas", "the lines puzzle has no canvas with a RectTransform");
  // A row has w squares but only w - 1 gaps: 5 squares of 100 with gaps of 10 need 540 units.
  const float extent = static_cast<float>(w) * s + static_cast<float>(w - 1) * g;
  const Vector2 room = surface->size();
  if (extent > room.x || extent > room.y)
    return ctx.Fail(puzzle, "gridWidth",
                    "the grid (" + Num(extent) + " units) exceeds its surface (" + Num(room.x) + " x " + Num(room.y) +
                        ")");
  // Counts how often each line value occurs. The map is ordered, so when several values are faulty
  // the lowest one is reported.
  std::map<int, int> anchors;
  for (size_t p = 0; p < cells; ++p) {
    const int v = puzzle.gridMatrix[p];
    if (v < 0) return ctx.Fail(puzzle, "gridMatrix", "cell " + std::to_string(p) + " holds " + std::to_string(v));
    if (v > 0) ++anchors[v];
  }
  if (anchors.empty()) return ctx.Fail(puzzle, "gridMatrix", "the grid has no anchors");
  for (const auto& [v, count] : anchors) {
    if (count != 2)
      return ctx.Fail(puzzle, "gridMatrix",
                      "value " + std::to_string(v) + " has " + std::to_string(count) + " anchors, not 2");
    // Line values start at 1, so value v needs a list of at least v entries and a value equal to
    // the list's size is still allowed.
    if (static_cast<size_t>(v) > manager->lineColors.size())
      return ctx.Fail(puzzle, "gridMatrix",
                      "value " + std::to_string(v) + " is past the " + std::to_string(manager->lineColors.size()) +
                          " lineColors");
    if (static_cast<size_t>(v) > manager->lineAnchors.size())
      return ctx.Fail(puzzle, "gridMatrix",
                      "value " + std::to_string(v) + " is past the " + std::to_string(manager->lineAnchors.size()) +
                          " lineAnchors");
  }
  if (!puzzle.lineTemplate) return ctx.Fail(puzzle, "lineTemplate", "the lines puzzle has no line template");
  if (!manager->gridSquare || !manager->gridColliderSquare)
    return ctx.Fail(puzzle, "gridMatrix", "PuzzleManager lacks gridSquare or gridColliderSquare");

  // The solver runs after the cheaper tests and so gets a grid known to be square, without
  // negative cells and with two anchors for each value.
  lines::LinesSolver solver;
  const lines::Analysis analysis = solver.Analyse(lines::Grid::Square(w, puzzle.gridMatrix));
  if (analysis.solutions == 0)
    return ctx.Fail(puzzle, "gridMatrix",
                    std::string("the grid has no solution (") + lines::ProblemName(analysis.finding.problem) +
                        "): " + analysis.finding.reason);
  // The test of `solution` also protects the dereference below, where its cells become
  // gridMatrixCompleted.
  if (analysis.solutions >= lines::UNIQUENESS_LIMIT || !analysis.solution)
    return ctx.Fail(puzzle, "gridMatrix", "the grid has 2 or more solutions; a level grid needs exactly one");

  // A root canvas' anchored position is its local x/y: keep where the prefab put it.
  const Vector3 placed = surface->localPosition();
  surface->SetSizeDelta({extent, extent});
  surface->SetLocalPosition(placed);
  puzzle.gridMatrixCompleted = analysis.solution->cells;
  // The map has one entry for each distinct value: two 1s and two 2s make 2 lines, not 4.
  puzzle.numOfLines = static_cast<int>(anchors.size());

  // Anchors and cells both get their squares from this one function, which copies the fitting
  // template under the canvas. It returns null when there is no template or no copy, or when the
  // copy has no RectTransform.
  const SquareMaker make = [&ctx, manager, surface](bool collider) -> RectTransform* {
    RectTransform* source = (collider ? manager->gridColliderSquare : manager->gridSquare).Get();
    if (!source) return nullptr;
    GameObject* copy = InstantiateStaged(ctx.world(), ctx.scene(), source->gameObject(), surface);
    if (!copy) return nullptr;
    copy->SetActive(true);
    return dynamic_cast<RectTransform*>(&copy->transform());
  };
  // Entries stored before this bake would otherwise stay in the list beside the new ones.
  puzzle.anchorPoints.clear();
  for (size_t p = 0; p < cells; ++p) {
    const int v = puzzle.gridMatrix[p];
    if (v == 0) continue;
    AnchorPoint anchor;
    if (!anchor.Init(static_cast<int>(p), v, w, puzzle, false, *manager, make))
      return ctx.Fail(puzzle, "anchorPoints",
                      "the gridSquare template needs an Image, a first child with an Image and a Button with a Text");
    // A unique name keeps every path to the square (and its label) unambiguous.
    anchor.square.Get()->gameObject().name = ANCHOR_PREFIX + std::to_string(p);
    puzzle.anchorPoints.push_back(std::move(anchor));
  }
  if (!puzzle.InitGridColliders(false, *manager, make))
    return ctx.Fail(puzzle, "myCanvas", "the cells could not be built from gridColliderSquare");
  // Anchors draw over the cells (and the segments placed between them at run time).
  for (AnchorPoint& a : puzzle.anchorPoints)
    if (RectTransform* sq = a.square.Get()) sq->SetAsLastSibling();
  // CheckLinesPuzzle does not read this list; it looks for the cells among the canvas'
  // grandchildren.
  puzzle.gridColliders.clear();
  return true;
}

void CheckLinesPuzzle(const Component& component, ContentReport& report) {
  const auto& puzzle = static_cast<const PuzzleLines&>(component);
  const PuzzleManager* manager = SceneManagerOf(puzzle);
  // This has to come first: the code below uses `manager` and the canvas without null tests and
  // indexes the size lists with `entry`, relying on an empty problem text to mean that they are
  // usable.
  if (const std::string problem = puzzle.DataProblem(manager); !problem.empty()) {
    report.Add(puzzle, "gridMatrix", "lines-data", problem);
    return;
  }
  // What the start-time check leaves to the bake: the grid's extent on its
  // surface, anchors for every numbered cell, and the anchor shapes.
  const size_t entry = static_cast<size_t>(puzzle.gridWidth - PuzzleManager::MIN_GRID_WIDTH);
  const float w = static_cast<float>(puzzle.gridWidth);
  const float extent = w * manager->squareSizes[entry] + (w - 1.0f) * manager->spaceSizes[entry];
  if (const RectTransform* surface = puzzle.myCanvas.Get()->rectTransform()) {
    const Vector2 room = surface->size();
    // The bake sizes the canvas to exactly this extent, so the small slack keeps float rounding
    // from being reported as an overflow.
    if (extent > room.x + 0.001f || extent > room.y + 0.001f)
      report.Add(puzzle, "gridWidth", "lines-fits-canvas",
                 "the grid (" + Num(extent) + " units) exceeds its canvas (" + Num(room.x) + " x " + Num(room.y) + ")");
  }
  // Anchors that do not match the grid make its solutions meaningless: the grid rules wait for them.
  for (size_t p = 0; p < puzzle.gridMatrix.size(); ++p) {
    // Each numbered cell must be the gridPosition of some anchor point. The first one without an
    // anchor ends the whole check, so one mismatch does not bring a string of follow-up reports.
    if (puzzle.gridMatrix[p] == 0) continue;
    bool anchored = false;
    for (const AnchorPoint& a : puzzle.anchorPoints) anchored = anchored || a.gridPosition == static_cast<int>(p);
    if (!anchored) {
      report.Add(puzzle, "anchorPoints", "lines-anchors",
                 "cell " + std::to_string(p) + " holds " + std::to_string(puzzle.gridMatrix[p]) + " but has no anchor point");
      return;
    }
  }
  for (const AnchorPoint& a : puzzle.anchorPoints)
    if (static_cast<size_t>(a.index) > manager->lineAnchors.size()) {
      report.Add(puzzle, "anchorPoints", "lines-anchors",
                 "line " + std::to_string(a.index) + " is past the " + std::to_string(manager->lineAnchors.size()) +
                     " lineAnchors");
      // One report is enough for this list, but the check goes on: a missing line anchor does not
      // affect whether the grid can be solved or has its cells.
      break;
    }

  lines::LinesSolver solver;
  lines::LevelGrid level;
  level.source = report.scene();
  level.grid = lines::Grid::Square(puzzle.gridWidth, puzzle.gridMatrix);
  // The stored solution goes along with the start grid, so that one which no longer belongs to
  // gridMatrix is reported.
  level.completed = puzzle.gridMatrixCompleted;
  const lines::LevelGridVerdict verdict = lines::CheckLevelGrid(solver, level);
  if (!verdict.ok) report.Add(puzzle, "gridMatrix", "lines-grid", verdict.message);
  const Canvas* canvas = puzzle.myCanvas.Get();
  const int cells = puzzle.gridWidth * puzzle.gridWidth;
  // found[p] turns true when an object two levels below the canvas answers for cell p. A negative
  // answer means that the object belongs to no cell.
  std::vector<bool> found(static_cast<size_t>(cells), false);
  for (Transform* child : canvas->transform().children())
    for (Transform* graphic : child->children()) {
      const int p = puzzle.CellUnderPointer(&graphic->gameObject());
      if (p >= 0) found[static_cast<size_t>(p)] = true;
    }
  // Each position must have either an anchor or a cell object, not both and not neither: a 3 x 3
  // grid with two lines has 4 anchors and needs 5 cell objects. The first position that breaks
  // this ends the check.
  for (int p = 0; p < cells; ++p) {
    bool anchor = false;
    for (const AnchorPoint& a : puzzle.anchorPoints) anchor = anchor || a.gridPosition == p;
    if (!anchor && !found[static_cast<size_t>(p)]) {
      report.Add(puzzle, "myCanvas", "lines-cells",
                 "no cell object CELL_" + std::to_string(p) + " with a pointer child under the canvas");
      return;
    }
    // A cell under an anchor would take the drags meant for the anchor's label.
    if (anchor && found[static_cast<size_t>(p)]) {
      report.Add(puzzle, "myCanvas", "lines-cells",
                 "cell object CELL_" + std::to_string(p) + " sits on an anchor; anchors have no cell");
      return;
    }
  }
}

// Builder and rule are registered under the type name of PuzzleLines, which is what lets both
// functions cast their Component without a test.
void RegisterLinesBuilder() {
  BuilderRegistry::Get().Register(std::string(PuzzleLines::kTypeName), BuildLinesPuzzle);
  ContentRuleRegistry::Get().Register(std::string(PuzzleLines::kTypeName), "lines", CheckLinesPuzzle);
}

}  // namespace tv
