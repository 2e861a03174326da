#pragma once
// PuzzleLines: the lines puzzle. A square grid of `gridWidth` x `gridWidth`
// cells on the puzzle's world-space canvas, anchors in pairs of equal index;
// the player drags a path from an anchor's label through empty neighbour
// cells to its partner. Solved when every pair is linked and every cell is
// covered.
//
// Grid: `gridMatrix` is row-major from the top-left cell (x + y * gridWidth);
// 0 empty, k >= 1 covered by line k (colour PuzzleManager.lineColors[k-1]).
// Its level-data value holds the anchors only; `gridMatrixCompleted` is the
// solution (help). The cells ("CELL_" + p, direct children of the canvas,
// each with a child graphic that takes the pointer), the anchor squares and
// `anchorPoints` are built at bake time by the lines builder (LinesBuilder.h);
// the running game only finds them through the pointer.
//
// Drawing: begin-drag / drag / end-drag reach this component from its canvas
// (event camera: the puzzle camera) through the EventSystem, touch and mouse
// alike. One pointer at a time: the pointer that began the drag owns it.
// Segments are clones of `lineTemplate` placed in the canvas' sibling order
// after the cells and before the anchor squares, so cells < segments <
// anchors on screen.
// With the comfort option forgivingDrawing on (read at every drag), a drag is
// taken as the straight move from the previous drag's position to this one:
// every cell it crosses, in order, is one step of the rules above (so a fast
// swipe extends or shortens the path cell by cell), and a step onto a
// diagonal neighbour of the head becomes two orthogonal ones.
//
// Symbols (the comfort option symbolsOnLines, followed at once through
// OnComfortChanged): every segment shows its line's pattern over its colour
// and every anchor's sprite child shows its line's symbol (white, outlined)
// instead of the level's sprite; off puts the level's sprites and colours
// back. While dark, the symbols fade with the anchor squares.
//
// Rules: linking the last pair with every cell covered completes (1 s, the
// success flash, 1 s, afterCompletionAction, the connected box's
// PuzzleCompleted, OnExitClicked) through the frame's once-only completion;
// all linked with a cell empty, or full with a pair unlinked, fails (red
// flash, 1 s, Reset, CountMistake). Help completes with the solution.
//
// Bad level data (checked at start, DataProblem): the puzzle logs one line
// naming itself and cannot be entered (its volume stays off, taps and drags
// are refused); play goes on around it.
// Main thread only; sequences belong to this component.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Events.h"
#include "platform/ui/PointerEventData.h"
#include "puzzles/AnchorPoint.h"
#include "puzzles/LinesTypes.h"
#include "puzzles/PuzzleBase.h"

namespace tv {

class GameObject;
class PuzzleManager;
class RectTransform;

class PuzzleLines : public PuzzleBase, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  TV_COMPONENT(PuzzleLines)
 public:
  static constexpr float LINK_FLASH_SPEED = 2.0f;  // 0.5 s white -> colour
  static constexpr float BEFORE_SUCCESS_FLASH = 1.0f;
  static constexpr float AFTER_SUCCESS_FLASH = 1.0f;
  static constexpr float RESET_DELAY = 1.0f;
  static constexpr float INACTIVE_BLEND_SECONDS = 1.0f;
  static constexpr float ANCHOR_Z = -0.001f;
  static constexpr const char* CELL_PREFIX = "CELL_";

  // --- fields, in their order (level data first) ---------------------------------
  int gridWidth = 3;
  int numOfLines = 2;
  Ref<GameObject> lineTemplate;
  std::vector<std::int32_t> gridMatrix;
  std::vector<std::int32_t> gridMatrixCompleted;
  std::vector<AnchorPoint> anchorPoints;
  Action OnLinkedPointsCompleted;
  int layerMask = 32;
  AnchorPoint* connectStartPoint = nullptr;  // run time from here on
  bool isConnecting = false;
  bool blockTouches = false;
  int activeSegmentIndex = 0;
  int _lastLineSegmentPos = 0;
  std::vector<Ref<GameObject>> gridColliders;
  LinePath activePath;
  LinePath completedPath;
  Ref<RectTransform> canvasRT;
  int lineSoundIndex = 0;
  int _lastCellPos = 0;

  int ActiveSegmentIndex() const { return activeSegmentIndex; }
  const LinePath& ActivePath() const { return activePath; }

  // --- grid ----------------------------------------------------------------------------
  void SetGridSquare(int gridPosition, int value);
  void SetGridSquare(int x, int y, int value);
  int GetGridSquare(int gridPosition) const;  // -1 outside the grid
  int GetGridSquare(int x, int y) const;      // -1 outside the grid
  int GetGridPos(int x, int y) const { return x + y * gridWidth; }
  Vector2i GetCoordsSquare(int gridPosition) const;
  Vector3 GetSquareCenter(int gridPosition) const;
  // The same with the sizes of `manager` (bake time, when no singleton is live).
  Vector3 GetSquareCenter(int gridPosition, const PuzzleManager& manager) const;
  AnchorPoint* GetAnchorAtPos(int gridPos);

  // --- paths and rules --------------------------------------------------------------------
  void CreateLineSegment(int gridPos, int index);
  void RemoveLineSegment();
  void ClearPath(LinePath& path, bool resetGrid);
  void LinkPoints(AnchorPoint& start, AnchorPoint& end);
  void FlashPath(const LinePath& path, std::vector<Ref<UIImage>> points);
  void CheckCompleted();
  // Shows a completed grid (restore, help). A grid that is not a solved grid
  // of this puzzle (wrong length, a value that is no anchor's index, an
  // anchor cell of another value) is refused with a line and
  // gridMatrixCompleted is shown instead. Ends a drag first.
  void SetCompleted(std::vector<std::int32_t> grid);
  void CompleteWithADs();
  void TestComplete();
  void CountMistake();
  void Reset();
  void SetInactiveState(bool inactiveState, bool animated, float delay);
  // Shows or hides the colour-free cues (patterns, symbols) at once.
  void ApplyCues(bool on);
  bool cuesShown() const { return _cues; }
  void OnHelpClicked() override;
  void OnHelpAdShown(bool success) override;

  Sequence IE_FlashPath(LinePath path, std::vector<Ref<UIImage>> points);
  Sequence IE_Complete();
  Sequence IE_Reset();
  Sequence IE_UpdateInactiveState(bool inactiveState, bool animated, float delay);

  // --- drawing ---------------------------------------------------------------------------
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  bool IsActivePathNearAnchor(const AnchorPoint& origin);
  bool IsActiveLineAtPos(int gridPos) const;
  // The grid position of a cell from the object under the pointer (its
  // parent "CELL_" + p, a direct child of myCanvas, p in 0 .. w*w-1), or -1.
  int CellUnderPointer(const GameObject* under) const;

  // --- bake time (LinesBuilder) -------------------------------------------------------
  // Builds the cell objects for every position without an anchor.
  bool InitGridColliders(bool inGame, const PuzzleManager& manager, const SquareMaker& make);

  // --- level data ------------------------------------------------------------------------
  // Empty when the level data is usable; else one line saying what is wrong.
  // `manager` may be null (then that is the problem).
  std::string DataProblem(const PuzzleManager* manager) const;
  // Empty when `grid` is a solved grid of this puzzle (see SetCompleted).
  std::string SolvedGridProblem(const std::vector<std::int32_t>& grid) const;
  bool usable() const { return _usable; }
  bool resetPending() const { return _resetPending; }
  std::int64_t dragPointer() const { return _dragPointer; }

  // Beside the grid in landscape (where the prefab puts them), the exit
  // button goes above the grid's top-right cell and the help button below
  // its bottom-right cell on a screen taller than wide; the exit pivot's
  // object and the help desk follow their buttons on the display. Runs at
  // start and when the orientation changes.
  void PlaceControls();
  ControlPlacement ControlsFor(float aspect) const override;

  static void Reflect(Reflector<PuzzleLines>& r);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Complete();
  void EndDrag();
  // One drag step as the drawing rules take it: `under` the object under the
  // pointer (may be null), `cell` its grid position or -1.
  void DragStep(const GameObject* under, int cell);
  // Forgiving drawing: every cell the move crosses, in order, as one step
  // each; a diagonal step becomes two orthogonal ones.
  void ForgivingDrag(Vector2 fromScreen, Vector2 toScreen);
  // A step onto a grid position (an anchor's cell: onto its label).
  void StepInto(int gridPos);
  // Screen point -> grid units (GridSwipe.h) on the canvas; false when the
  // canvas, the sizes or the event camera are missing.
  bool ScreenToGrid(Vector2 screen, Vector2& grid) const;
  void ApplyInactive(float t, bool inactiveState);
  size_t SegmentSiblingIndex() const;
  bool IsLineIndex(int value) const;

  bool _usable = true;
  bool _resetPending = false;
  std::int64_t _dragPointer = 0;
  SequenceId _resetSequence = 0;
  SequenceId _inactiveSequence = 0;
  int _layout = -1;  // 0 landscape, 1 portrait, -1 not placed yet
  Vector2 _exitLandscape, _helpLandscape;
  Vector3 _deskFromHelp;
  std::vector<Vector2i> _crossed;  // ForgivingDrag's cells, reused
  bool _cues = false;
  float _inactiveAlpha = 1.0f;         // the anchors' alpha ApplyInactive set last
  std::vector<Color> _spriteColors;    // each anchor's sprite child colour at start
};

}  // namespace tv
