/*
 * Runs a grid puzzle in which lines are dragged between pairs of anchors until all anchors are
 * linked and no cell is empty. Start checks the level data; a drag goes from OnBeginDrag through
 * OnDrag to DragStep, which adds or removes segments and hands a finished stroke to LinkPoints and
 * then CheckCompleted. gridMatrix holds a cell's line index, or 0 for empty, and must stay in step
 * with activePath, the stroke being drawn, and completedPath, the linked ones. Sequences run the
 * flashes, the delayed reset, the completion and the fade to the inactive look.
 */
#include "puzzles/PuzzleLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "audio/AudioGame.h"
#include "core/Functions.h"
#include "core/GameSettings.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILineRenderer.h"
#include "puzzles/GridSwipe.h"
#include "puzzles/PuzzleCues.h"
#include "puzzles/PuzzleManager.h"
#include "services/AdsController.h"
#include "services/Analytics.h"
#include "world/PuzzleBox.h"

namespace tv {

void PuzzleLines::Reflect(Reflector<PuzzleLines>& r) {
  r.Inherit<PuzzleBase>()
      .Field("gridWidth", &PuzzleLines::gridWidth)
      .Field("numOfLines", &PuzzleLines::numOfLines)
      .Field("lineTemplate", &PuzzleLines::lineTemplate)
      .Field("gridMatrix", &PuzzleLines::gridMatrix)
      .Field("gridMatrixCompleted", &PuzzleLines::gridMatrixCompleted)
      .Field("anchorPoints", &PuzzleLines::anchorPoints)
      .Field("layerMask", &PuzzleLines::layerMask)
      .Field("isConnecting", &PuzzleLines::isConnecting)
      .Field("blockTouches", &PuzzleLines::blockTouches)
      .Field("activeSegmentIndex", &PuzzleLines::activeSegmentIndex)
      .Field("_lastLineSegmentPos", &PuzzleLines::_lastLineSegmentPos)
      .Field("lineSoundIndex", &PuzzleLines::lineSoundIndex)
      .Field("_lastCellPos", &PuzzleLines::_lastCellPos)
      .Method("CheckCompleted", &PuzzleLines::CheckCompleted)
      .Method("CompleteWithADs", &PuzzleLines::CompleteWithADs)
      .Method("TestComplete", &PuzzleLines::TestComplete)
      .Method("CountMistake", &PuzzleLines::CountMistake);
}

namespace {

// Tolerates a line that is already gone. A linked segment is listed both in completedPath and in
// its anchors' completePath, so its line can be destroyed through one list while the other still
// names it.
void DestroyLine(const Ref<UILineRenderer>& line) {
  if (UILineRenderer* l = line.Get())
    if (!l->gameObject().IsDestroyed()) Destroy(l->gameObject());
}

bool LineExists(const Ref<UILineRenderer>& line) {
  UILineRenderer* l = line.Get();
  return l && !l->gameObject().IsDestroyed();
}

}  // namespace

// --- creation and start --------------------------------------------------------------

void PuzzleLines::Awake() {
  Canvas* canvas = myCanvas.Get();
  if (!canvas) return;
  PuzzleManager* manager = PuzzleManager::Instance();
  Camera* camera = manager ? manager->puzzleCamera.Get() : nullptr;
  if (camera) canvas->eventCamera = &camera->gameObject();
  canvasRT = canvas->rectTransform();
}

void PuzzleLines::Start() {
  PuzzleBase::Start();
  // Whatever the scene stored, play starts with the anchors unlinked and knowing the grid width.
  for (AnchorPoint& a : anchorPoints) {
    a.gridSize = gridWidth;
    a.isActive = true;
  }
  const std::string problem = DataProblem(PuzzleManager::Instance());
  if (!problem.empty()) {
    // The puzzle stays in the scene but is shut: the collider goes off here, SetInactiveState
    // keeps it off through _usable, and the drag handlers return early on the same flag.
    LogWarning(Describe(), ": ", problem, "; the puzzle cannot be entered");
    _usable = false;
    SetColliderState(false);
  }
  PlaceControls();
  if (!_usable) return;
  // The sprites' own colours are saved before ApplyCues can overwrite them. An anchor without an
  // image still adds an entry, white, so that index i here stays index i in anchorPoints.
  for (const AnchorPoint& a : anchorPoints) {
    const Transform* square = a.square.Get();
    const Transform* sprite = square ? square->GetChild(0) : nullptr;
    const UIImage* image = sprite ? sprite->gameObject().GetComponent<UIImage>() : nullptr;
    _spriteColors.push_back(image ? image->color : Color::White());
  }
  if (GameSettings* settings = GameSettings::Instance()) {
    settings->OnComfortChanged.Subscribe(this, [this](const ComfortOptions& o) { ApplyCues(o.symbolsOnLines); });
    ApplyCues(settings->comfort.symbolsOnLines);
  }
}

// Swaps the anchors between their own sprites and the symbols, and shows or hides the patterns of
// lines already drawn. Segments added later read _cues in CreateLineSegment, so the flag is stored
// even when there is no manager yet.
void PuzzleLines::ApplyCues(bool on) {
  _cues = on;
  const PuzzleManager* manager = PuzzleManager::Instance();
  if (!manager) return;
  // completedPath may still list segments whose lines were destroyed when the player redrew them;
  // ShowPattern skips those.
  for (const LinePath* path : {&activePath, &completedPath})
    for (const LineSegment& seg : *path) cues::ShowPattern(seg, on, manager->LineColor(seg.index));
  for (size_t i = 0; i < anchorPoints.size(); ++i) {
    const AnchorPoint& a = anchorPoints[i];
    Transform* square = a.square.Get();
    Transform* sprite = square ? square->GetChild(0) : nullptr;
    UIImage* image = sprite ? sprite->gameObject().GetComponent<UIImage>() : nullptr;
    if (!image) continue;
    if (on) {
      image->SetSprite(cues::SymbolSprite(a.index));
      // The symbol takes the alpha ApplyInactive last set, so switching cues on while the puzzle
      // is dark does not light it up.
      image->SetColor({1, 1, 1, _inactiveAlpha});
    } else {
      image->SetSprite(a.image);
      image->SetColor(i < _spriteColors.size() ? _spriteColors[i] : Color::White());
    }
  }
}

void PuzzleLines::Update() {
  PuzzleBase::Update();
  // Run every frame to catch a turned or resized screen; it returns early while the layout is
  // unchanged.
  PlaceControls();
}

namespace {

RectTransform* RectOf(Component* c) { return c ? dynamic_cast<RectTransform*>(&c->transform()) : nullptr; }

Button* HelpButtonUnder(GameObject* helpObject) {
  return helpObject ? helpObject->transform().GetComponentInChildren<Button>(true) : nullptr;
}

}  // namespace

// Gives the button positions for an aspect ratio without moving anything; a missing button leaves
// its entry empty. In portrait an exit button of 100 by 60 goes to (-50, 43) and a help button of
// that size to (-50, -43). The landscape positions are the recorded ones, so they are given only
// once PlaceControls has recorded them.
PuzzleBase::ControlPlacement PuzzleLines::ControlsFor(float aspect) const {
  const RectTransform* exitRT = RectOf(exitButton.Get());
  const RectTransform* helpRT = RectOf(HelpButtonUnder(helpButtonGO.Get()));
  ControlPlacement placed;
  constexpr float GAP = 13.0f;
  if (aspect < 1.0f) {
    if (exitRT) placed.exit = Vector2{-exitRT->sizeDelta().x / 2, exitRT->sizeDelta().y / 2 + GAP};
    if (helpRT) placed.help = Vector2{-helpRT->sizeDelta().x / 2, -(helpRT->sizeDelta().y / 2 + GAP)};
  } else if (_layout >= 0) {
    if (exitRT) placed.exit = _exitLandscape;
    if (helpRT) placed.help = _helpLandscape;
  }
  return placed;
}

void PuzzleLines::PlaceControls() {
  const int width = Screen::width(), height = Screen::height();
  // 1 is portrait, 0 is landscape or square, and a negative _layout means nothing has been placed
  // yet.
  const int layout = height > width ? 1 : 0;
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  if (layout == _layout) return;
  RectTransform* exitRT = RectOf(exitButton.Get());
  RectTransform* helpRT = RectOf(HelpButtonUnder(helpButtonGO.Get()));
  // The first call records where the scene put the buttons, and must do so before anything moves,
  // as these positions are what a later return to landscape restores. The desk is remembered as an
  // offset from the help button so that it can follow it.
  if (_layout < 0) {
    if (exitRT) _exitLandscape = exitRT->anchoredPosition();
    if (helpRT) _helpLandscape = helpRT->anchoredPosition();
    if (helpRT && helpDeskGO) _deskFromHelp = helpDeskGO.Get()->transform().position() - helpRT->position();
  }
  // Set before ControlsFor is called, which returns landscape positions only when _layout is no
  // longer negative.
  _layout = layout;
  const ControlPlacement placed = ControlsFor(aspect);
  if (exitRT && placed.exit) {
    exitRT->SetAnchoredPosition(*placed.exit);
    // The object two levels below the face is brought under the moved button: the button's world
    // position is turned into the face's local space, and x and y are taken from it while the
    // object keeps its own depth.
    if (GameObject* pivot = exitPivot.Get())
      if (Transform* exitObject = pivot->transform().parent())
        if (Transform* face = exitObject->parent()) {
          const Vector3 at = face->InverseTransformPoint(exitRT->position());
          exitObject->SetLocalPosition({at.x, at.y, exitObject->localPosition().z});
        }
  }
  if (helpRT && placed.help) {
    helpRT->SetAnchoredPosition(*placed.help);
    if (GameObject* desk = helpDeskGO.Get()) desk->transform().SetPosition(helpRT->position() + _deskFromHelp);
  }
}

bool PuzzleLines::IsLineIndex(int value) const {
  return std::any_of(anchorPoints.begin(), anchorPoints.end(), [value](const AnchorPoint& a) { return a.index == value; });
}

// Returns the first problem found, or an empty string. The order matters: the width is checked
// before it is squared, and the matrix sizes before anchor positions are used to index gridMatrix.
std::string PuzzleLines::DataProblem(const PuzzleManager* manager) const {
  if (!manager) return "no PuzzleManager in the loaded scenes";
  if (gridWidth < PuzzleManager::MIN_GRID_WIDTH) return "gridWidth " + std::to_string(gridWidth) + " is below 3";
  // The size tables start at the smallest allowed width, so that width reads entry 0 and the next
  // one entry 1.
  const size_t entry = static_cast<size_t>(gridWidth - PuzzleManager::MIN_GRID_WIDTH);
  if (entry >= manager->squareSizes.size() || entry >= manager->spaceSizes.size())
    return "PuzzleManager has no squareSizes / spaceSizes entry for gridWidth " + std::to_string(gridWidth);
  const size_t cells = static_cast<size_t>(gridWidth) * static_cast<size_t>(gridWidth);
  if (gridMatrix.size() != cells)
    return "gridMatrix has " + std::to_string(gridMatrix.size()) + " entries, not " + std::to_string(cells);
  if (gridMatrixCompleted.size() != cells)
    return "gridMatrixCompleted has " + std::to_string(gridMatrixCompleted.size()) + " entries, not " +
           std::to_string(cells);
  if (!lineTemplate) return "lineTemplate is not set";
  if (!myCanvas) return "myCanvas is not set";
  if (anchorPoints.empty()) return "anchorPoints is empty";
  std::map<int, int> perIndex;
  for (size_t i = 0; i < anchorPoints.size(); ++i) {
    const AnchorPoint& a = anchorPoints[i];
    const std::string which = "anchorPoints[" + std::to_string(i) + "]";
    if (a.gridPosition < 0 || static_cast<size_t>(a.gridPosition) >= cells)
      return which + " sits at " + std::to_string(a.gridPosition) + ", outside the grid";
    if (a.index < 1 || static_cast<size_t>(a.index) > manager->lineColors.size())
      return which + " has index " + std::to_string(a.index) + ", past the " +
             std::to_string(manager->lineColors.size()) + " lineColors";
    // An anchor's cell must already hold its line's index. Reset and ClearPath leave anchor cells
    // untouched, so a wrong value here would stay for the whole game.
    if (gridMatrix[static_cast<size_t>(a.gridPosition)] != a.index)
      return which + " (index " + std::to_string(a.index) + ") is on cell " + std::to_string(a.gridPosition) +
             " holding " + std::to_string(gridMatrix[static_cast<size_t>(a.gridPosition)]);
    if (!a.squareImage || !a.square || !a.button || !a.buttonText)
      return which + " lacks its square, squareImage, button or buttonText";
    ++perIndex[a.index];
  }
  // Exactly two, because OnBeginDrag and DragStep look for the one other anchor that shares the
  // index.
  for (const auto& [index, count] : perIndex)
    if (count != 2)
      return "line " + std::to_string(index) + " has " + std::to_string(count) + " anchors, not 2";
  if (const std::string bad = SolvedGridProblem(gridMatrixCompleted); !bad.empty())
    return "gridMatrixCompleted is not a solved grid: " + bad;
  return {};
}

// Used both for the level's own solution and for a saved grid handed to SetCompleted. Cells are
// judged one by one: an empty cell fails, since 0 is not an index DataProblem accepts for an
// anchor, and an anchor's cell must hold that anchor's line.
std::string PuzzleLines::SolvedGridProblem(const std::vector<std::int32_t>& grid) const {
  const size_t cells = gridWidth > 0 ? static_cast<size_t>(gridWidth) * static_cast<size_t>(gridWidth) : 0;
  if (grid.size() != cells)
    return "it has " + std::to_string(grid.size()) + " entries, not " + std::to_string(cells);
  for (size_t p = 0; p < grid.size(); ++p)
    if (!IsLineIndex(grid[p]))
      return "cell " + std::to_string(p) + " holds " + std::to_string(grid[p]) + ", no line of this puzzle";
  for (const AnchorPoint& a : anchorPoints)
    if (a.gridPosition >= 0 && static_cast<size_t>(a.gridPosition) < cells &&
        grid[static_cast<size_t>(a.gridPosition)] != a.index)
      return "anchor cell " + std::to_string(a.gridPosition) + " holds " +
             std::to_string(grid[static_cast<size_t>(a.gridPosition)]) + ", not its line " + std::to_string(a.index);
  return {};
}

// --- grid --------------------------------------------------------------------------------

void PuzzleLines::SetGridSquare(int gridPosition, int value) {
  if (gridPosition < 0 || static_cast<size_t>(gridPosition) >= gridMatrix.size()) {
    LogWarning(Describe(), ": cell ", gridPosition, " is outside the grid; not written");
    return;
  }
  gridMatrix[static_cast<size_t>(gridPosition)] = value;
}

void PuzzleLines::SetGridSquare(int x, int y, int value) {
  // Both coordinates are checked before they are folded into one position, because a column past
  // the edge can no longer be recognised afterwards.
  if (x < 0 || y < 0 || x >= gridWidth || y >= gridWidth) {
    LogWarning(Describe(), ": cell (", x, ", ", y, ") is outside the grid; not written");
    return;
  }
  SetGridSquare(GetGridPos(x, y), value);
}

int PuzzleLines::GetGridSquare(int gridPosition) const {
  // -1 means outside the grid and so differs from 0, an empty cell, and from the line indices,
  // which start at 1.
  if (gridPosition < 0 || static_cast<size_t>(gridPosition) >= gridMatrix.size()) return -1;
  return gridMatrix[static_cast<size_t>(gridPosition)];
}

int PuzzleLines::GetGridSquare(int x, int y) const {
  if (x < 0 || y < 0 || x >= gridWidth || y >= gridWidth) return -1;
  return GetGridSquare(GetGridPos(x, y));
}

Vector2i PuzzleLines::GetCoordsSquare(int gridPosition) const {
  // Positions run row by row: in a grid 5 wide, 13 is column 3, row 2. The lower bound of 1 avoids
  // a division by zero on an unset width.
  const int w = std::max(gridWidth, 1);
  return {gridPosition % w, gridPosition / w};
}

Vector3 PuzzleLines::GetSquareCenter(int gridPosition) const {
  const PuzzleManager* manager = PuzzleManager::Instance();
  return manager ? GetSquareCenter(gridPosition, *manager) : Vector3{};
}

// Measures from the canvas centre with y upwards, so row 0 is at the top. With a canvas of 100 by
// 100, squares of 18, gaps of 2.5 and width 5, cell 7 is column 2, row 1 and lies at (0, 20.5).
// ScreenToGrid is the inverse and must change together with this.
Vector3 PuzzleLines::GetSquareCenter(int gridPosition, const PuzzleManager& manager) const {
  const RectTransform* rt = canvasRT.Get();
  if (!rt)
    if (Canvas* canvas = myCanvas.Get()) rt = canvas->rectTransform();
  const Vector2 size = rt ? rt->size() : Vector2{};
  const float s = manager.SquareSize(gridWidth);
  const float g = manager.SpaceSize(gridWidth);
  const Vector2i c = GetCoordsSquare(gridPosition);
  return {-size.x / 2 + s / 2 + static_cast<float>(c.x) * (s + g), size.y / 2 - s / 2 - static_cast<float>(c.y) * (s + g),
          0.0f};
}

// The pointer leads into anchorPoints itself, so it holds only as long as that vector is not
// resized. Null means an ordinary cell.
AnchorPoint* PuzzleLines::GetAnchorAtPos(int gridPos) {
  for (AnchorPoint& a : anchorPoints)
    if (a.gridPosition == gridPos) return &a;
  return nullptr;
}

// --- paths -------------------------------------------------------------------------------

size_t PuzzleLines::SegmentSiblingIndex() const {
  const RectTransform* parent = canvasRT.Get();
  if (!parent) return 0;
  // Finds the lowest sibling index among the anchor squares, so that a new line goes in ahead of
  // them. Squares under another parent have unrelated indices and are ignored; with none left, the
  // result is the end of the list.
  size_t index = parent->childCount();
  for (const AnchorPoint& a : anchorPoints)
    if (RectTransform* sq = a.square.Get(); sq && sq->parent() == parent) index = std::min(index, sq->GetSiblingIndex());
  return index;
}

// Adds one cell to the end of activePath, writes its index to gridMatrix and makes it the new
// head. It does not check whether the cell is free or next to the head: DragStep does that for a
// drag, and SetCompleted relies on being able to fill any cell.
void PuzzleLines::CreateLineSegment(int gridPos, int index) {
  if (!canvasRT)
    if (Canvas* canvas = myCanvas.Get()) canvasRT = canvas->rectTransform();
  RectTransform* parent = canvasRT.Get();
  GameObject* templ = lineTemplate.Get();
  PuzzleManager* manager = PuzzleManager::Instance();
  if (!parent || !templ || !manager || gridPos < 0 || static_cast<size_t>(gridPos) >= gridMatrix.size()) {
    LogWarning(Describe(), ": no segment for cell ", gridPos, " (no canvas, line template or PuzzleManager, or outside the grid)");
    return;
  }
  // Taken before the clone joins the canvas, so that the clone is not counted among the children.
  const size_t sibling = SegmentSiblingIndex();
  GameObject* clone = Instantiate(*templ, parent);
  if (!clone) return;
  clone->name = "LINE_" + std::to_string(gridPos);
  clone->SetActive(true);
  clone->transform().SetSiblingIndex(sibling);
  clone->transform().SetLocalScale({1, 1, 1});
  clone->transform().SetLocalPosition({0, 0, 0});

  // The previous head decides which side the line reaches out to. In a grid 5 wide, going from 7
  // to 8 gives left, as the previous cell is on the left; going from 7 to 12 gives down, with the
  // previous cell above.
  const int p = _lastLineSegmentPos;
  const int g = gridPos;
  Direction origin = g == p + 1 ? Direction::left : g + 1 == p ? Direction::right : p < g ? Direction::down : Direction::up;

  const float s = manager->SquareSize(gridWidth);
  LineSegment seg;
  seg.gridPosition = g;
  seg.index = index;
  seg.myLine = clone->GetComponent<UILineRenderer>();
  seg.myCoords = GetCoordsSquare(g);
  seg.myDirection = Direction::none;
  seg.lineRT = dynamic_cast<RectTransform*>(&clone->transform());
  seg.myPuzzle = this;
  seg.squareSize = s;
  seg.spaceSize = manager->SpaceSize(gridWidth);
  seg.originDirection = origin;
  if (UILineRenderer* line = seg.myLine.Get()) {
    line->SetColor(manager->LineColor(index));
    // The line is as wide as the square and runs from the far edge to 0.1 of a side beyond the
    // edge facing the previous cell. With a side of 20, left gives x from -12 to 10, which reaches
    // 2 units into the gap.
    line->lineWidth = s;
    switch (origin) {
      case Direction::up: line->SetPoints({{0, -0.6f * s}, {0, 0.5f * s}}); break;
      case Direction::down: line->SetPoints({{0, -0.5f * s}, {0, 0.6f * s}}); break;
      case Direction::left: line->SetPoints({{-0.6f * s, 0}, {0.5f * s, 0}}); break;
      default: line->SetPoints({{-0.5f * s, 0}, {0.6f * s, 0}}); break;
    }
  } else {
    LogWarning(Describe(), ": the line template has no UILineRenderer; the segment is not drawn");
  }
  if (RectTransform* rt = seg.lineRT.Get()) {
    const Vector3 c = GetSquareCenter(g, *manager);
    rt->SetAnchoredPosition({c.x, c.y});
  }
  gridMatrix[static_cast<size_t>(g)] = index;
  // Must come before the push, which moves seg away.
  if (_cues) cues::ShowPattern(seg, true, manager->LineColor(index));
  activePath.push_back(std::move(seg));
  activeSegmentIndex = static_cast<int>(activePath.size()) - 1;
  _lastLineSegmentPos = g;
}

// Takes back the newest cell: it becomes empty, its line is destroyed, and head and previous cell
// step back by one. From anchor 5 with path 6, 7, 8, removing 8 makes 7 the head and 6 the
// previous cell.
void PuzzleLines::RemoveLineSegment() {
  LogDebug("REMOVING SEGMENT");
  if (activePath.empty()) return;
  const LineSegment& last = activePath.back();
  SetGridSquare(last.gridPosition, 0);
  DestroyLine(last.myLine);
  activePath.pop_back();
  const size_t n = activePath.size();
  activeSegmentIndex = static_cast<int>(n) - 1;
  if (n >= 2) {
    _lastCellPos = activePath[n - 2].gridPosition;
    _lastLineSegmentPos = activePath[n - 1].gridPosition;
  } else if (n == 1) {
    // With one segment left, the cell before it is the start anchor. Going back there is
    // recognised by its button in DragStep, so no grid cell may count as the previous one.
    _lastCellPos = -1;
    _lastLineSegmentPos = activePath[0].gridPosition;
  } else {
    // The path is empty again, so the next step is measured from the start anchor.
    const int start = connectStartPoint ? connectStartPoint->gridPosition : 0;
    _lastCellPos = start;
    _lastLineSegmentPos = start;
  }
}

// Destroys the lines of a path and, with resetGrid, empties its cells. Anchor cells keep their
// index, which matters for a linked path because its last segment lies on an anchor. The lookup
// for -1 keeps positions outside the grid from logging a warning.
void PuzzleLines::ClearPath(LinePath& path, bool resetGrid) {
  for (const LineSegment& seg : path) {
    if (resetGrid && !GetAnchorAtPos(seg.gridPosition) && GetGridSquare(seg.gridPosition) >= 0)
      SetGridSquare(seg.gridPosition, 0);
    DestroyLine(seg.myLine);
  }
  path.clear();
}

void PuzzleLines::LinkPoints(AnchorPoint& start, AnchorPoint& end) {
  OnLinkedPointsCompleted.Invoke();
  start.SetActive(false);
  end.SetActive(false);
  // Both anchors share one copy of the stroke, so clearing it through either end clears it for
  // both. The copy and the flash must be made before activePath is emptied, and CheckCompleted
  // comes last because it judges the state left by these steps.
  start.completePath = std::make_shared<LinePath>(activePath);
  end.completePath = start.completePath;
  FlashPath(activePath, {start.squareImage, end.squareImage});
  activePath.clear();
  if (AudioGame* clips = AudioGame::Instance()) clips->PlayLineComplete(lineSoundIndex);
  CheckCompleted();
}

void PuzzleLines::FlashPath(const LinePath& path, std::vector<Ref<UIImage>> points) {
  StartSequence(IE_FlashPath(path, std::move(points)));
}

// Fades the path and its two anchor squares from white back to the line colour. The arguments are
// taken by value because the sequence runs on over later frames, when the caller has long cleared
// activePath.
Sequence PuzzleLines::IE_FlashPath(LinePath path, std::vector<Ref<UIImage>> points) {
  if (path.empty() || !LineExists(path.front().myLine)) co_return;
  const Color base = path.front().myLine.Get()->color;
  float t = 0.0f;
  bool first = true;
  while (first || t < 1.0f) {
    first = false;
    t += LINK_FLASH_SPEED * Time::deltaTime;
    const Color c = Color::Lerp(Color::White(), base, t);
    bool gone = false;
    for (const LineSegment& seg : path) {
      // A redraw or reset can destroy the lines during the flash. The fade then ends at once, and
      // the code after the loop still gives the anchor squares and any surviving lines their
      // proper colour.
      if (!LineExists(seg.myLine)) {
        t = 1.0f;
        gone = true;
        break;
      }
      seg.myLine.Get()->SetColor(c);
    }
    if (!gone)
      for (const Ref<UIImage>& point : points)
        if (UIImage* image = point.Get()) image->SetColor(c);
    co_await EndOfFrame{};
  }
  for (const LineSegment& seg : path)
    if (LineExists(seg.myLine)) seg.myLine.Get()->SetColor(base);
  for (const Ref<UIImage>& point : points)
    if (UIImage* image = point.Get()) image->SetColor(base);
  path.clear();
}

// --- rules -------------------------------------------------------------------------------

void PuzzleLines::CheckCompleted() {
  // Linked and full together solve the puzzle. Just one of them is a failure, for example all
  // anchors linked with a cell still 0, and starts the reset. With neither, play simply goes on.
  const bool allLinked =
      std::none_of(anchorPoints.begin(), anchorPoints.end(), [](const AnchorPoint& a) { return a.isActive; });
  const bool full = std::find(gridMatrix.begin(), gridMatrix.end(), 0) == gridMatrix.end();
  if (!full || !allLinked) {
    if (allLinked || full) {
      if (_resetPending) {
        LogInfo(Describe(), ": a failure while the reset is pending starts no second one");
        return;
      }
      _resetPending = true;
      _resetSequence = StartSequence(IE_Reset());
    }
    return;
  }
  // Stops the drag handlers during the delays of IE_Complete, so the solved grid cannot be torn up
  // before the exit.
  blockTouches = true;
  StartCompletion(IE_Complete(), "the solved grid");
}

Sequence PuzzleLines::IE_Complete() {
  co_await Seconds(BEFORE_SUCCESS_FLASH);
  PlayEffect(true);
  co_await Seconds(AFTER_SUCCESS_FLASH);
  Complete();
}

void PuzzleLines::Complete() {
  InvokeAfterCompletion();
  if (PuzzleBox* box = connectedBox.Get()) box->PuzzleCompleted();
  OnExitClicked();
}

Sequence PuzzleLines::IE_Reset() {
  PlayEffect(false);
  co_await Seconds(RESET_DELAY);
  // Cleared before either way out, as otherwise a later failure would start no reset.
  _resetPending = false;
  // Help can solve the puzzle during the delay; a reset now would wipe the solution being shown.
  if (isCompleted) {
    LogInfo(Describe(), ": solved during the failure flash; the reset and the mistake are skipped");
    co_return;
  }
  Reset();
  CountMistake();
}

void PuzzleLines::Reset() {
  isConnecting = false;
  // Anchor cells keep their index, because DragStep and DataProblem count on them holding it.
  for (size_t p = 0; p < gridMatrix.size(); ++p)
    if (!GetAnchorAtPos(static_cast<int>(p))) gridMatrix[p] = 0;
  for (AnchorPoint& a : anchorPoints) {
    a.SetActive(true);
    // Only the list is emptied here. The lines themselves are destroyed below through
    // completedPath, which received a copy of the segments when they were linked.
    if (a.completePath) a.completePath->clear();
  }
  ClearPath(activePath, true);
  for (const LineSegment& seg : completedPath) DestroyLine(seg.myLine);
  completedPath.clear();
  lineSoundIndex = 0;
}

void PuzzleLines::CountMistake() {
  AdsController* ads = AdsController::Instance();
  if (!ads) return;
  ads->IncreaseMistake();
  // Help is offered only in a puzzle being played and when a rewarded ad is ready to show.
  if (isActive && ads->IsRewardedAdsReady(false)) ShowHelpDesk();
}

void PuzzleLines::OnHelpClicked() { PuzzleBase::OnHelpClicked(); }

void PuzzleLines::OnHelpAdShown(bool success) {
  if (!success) return;
  HideHelpDesk(true);
  CompleteWithADs();
}

void PuzzleLines::CompleteWithADs() {
  if (!_usable) {
    LogWarning(Describe(), ": help on a puzzle whose level data is unusable is ignored");
    return;
  }
  // Asked first, so that a refused completion leaves the player's grid as it is.
  if (!StartCompletion(IE_Complete(), "help")) return;
  SetCompleted(gridMatrixCompleted);
}

void PuzzleLines::TestComplete() {
  blockTouches = true;
  StartCompletion(IE_Complete(), "TestComplete");
}

// Drops an unfinished stroke. Without a running stroke activePath is left alone, since after
// SetCompleted it holds the segments of the displayed solution.
void PuzzleLines::EndDrag() {
  _dragPointer = 0;
  if (!isConnecting) return;
  isConnecting = false;
  ClearPath(activePath, true);
}

// Shows a solved grid, from a save or from help. The unfinished stroke is dropped first so its
// cells and lines do not mix with the new ones, and the completed state is set even when the level
// data allows no grid to be drawn.
void PuzzleLines::SetCompleted(std::vector<std::int32_t> grid) {
  EndDrag();
  isCompleted = true;
  blockTouches = true;
  if (!_usable || gridMatrix.size() != gridMatrixCompleted.size()) {
    LogWarning(Describe(), ": SetCompleted on a puzzle whose level data is unusable shows no grid");
    return;
  }
  if (const std::string problem = SolvedGridProblem(grid); !problem.empty()) {
    LogWarning(Describe(), ": the saved grid is refused (", problem, "); its solution is shown");
    grid = gridMatrixCompleted;
  }
  // Segments are made in cell order, anchors included, and stay in activePath, where ApplyCues
  // finds them.
  for (size_t p = 0; p < grid.size(); ++p) CreateLineSegment(static_cast<int>(p), grid[p]);
}

// --- inactive state ------------------------------------------------------------------------

void PuzzleLines::SetInactiveState(bool inactiveState, bool animated, float delay) {
  SetColliderState(_usable && !inactiveState);
  // A blend still running or waiting out its delay would otherwise go on writing the opposite
  // colours and alpha.
  if (_inactiveSequence != 0) StopSequence(_inactiveSequence);
  _inactiveSequence = StartSequence(IE_UpdateInactiveState(inactiveState, animated, delay));
}

// Sets one moment of the fade, with t from 0 to 1. Going inactive, t = 0.25 gives alpha 0.75;
// going active it gives 0.25. Alpha is clamped because the last frame of a blend usually
// overshoots 1.
void PuzzleLines::ApplyInactive(float t, bool inactiveState) {
  const Color from = inactiveState ? Color::White() : Color::Black();
  const Color to = inactiveState ? Color::Black() : Color::White();
  const float alpha = inactiveState ? 1.0f - std::clamp(t, 0.0f, 1.0f) : std::clamp(t, 0.0f, 1.0f);
  if (GameObject* display = puzzleDisplay.Get())
    if (MeshRenderer* renderer = display->GetComponent<MeshRenderer>())
      if (renderer->materialCount() > 0) renderer->SetColor(0, "_Color", Color::Lerp(from, to, t));
  for (AnchorPoint& a : anchorPoints)
    if (UIImage* image = a.squareImage.Get()) Functions::SetColorAlpha(*image, alpha);
  _inactiveAlpha = alpha;
  // The level's sprites are dark and stay as they are; white symbols would
  // light up a dark puzzle, so they fade with the squares.
  if (!_cues) return;
  for (AnchorPoint& a : anchorPoints)
    if (Transform* square = a.square.Get())
      if (Transform* sprite = square->GetChild(0))
        if (UIImage* image = sprite->gameObject().GetComponent<UIImage>()) Functions::SetColorAlpha(*image, alpha);
}

Sequence PuzzleLines::IE_UpdateInactiveState(bool inactiveState, bool animated, float delay) {
  if (delay > 0) co_await Seconds(delay);
  if (!animated) {
    ApplyInactive(1.0f, inactiveState);
    co_return;
  }
  float t = 0.0f;
  // Time is added before the state is applied, so the last pass has t at or beyond the end and
  // leaves the final look.
  while (t < INACTIVE_BLEND_SECONDS) {
    t += Time::deltaTime;
    ApplyInactive(t / INACTIVE_BLEND_SECONDS, inactiveState);
    co_await EndOfFrame{};
  }
}

// --- drawing -------------------------------------------------------------------------------

int PuzzleLines::CellUnderPointer(const GameObject* under) const {
  // Turns the object under the pointer into a cell position, or -1. The object hit must be a child
  // of a cell that sits directly under the canvas, and the position is read from the cell's name,
  // as InitGridColliders wrote it.
  if (!under) return -1;
  const Transform* cell = under->transform().parent();
  const Canvas* canvas = myCanvas.Get();
  if (!cell || !canvas || cell->parent() != &canvas->transform()) return -1;
  const std::string& name = cell->gameObject().name;
  const std::string prefix = CELL_PREFIX;
  // At most nine digits are accepted, so the value below fits even a 32-bit long.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0)
    return -1;
  long value = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    value = value * 10 + (name[i] - '0');
  }
  // DragStep indexes gridMatrix with the result without a further check, so a number beyond the
  // grid must end here.
  if (value >= static_cast<long>(gridMatrix.size()) || value >= static_cast<long>(gridWidth) * gridWidth) return -1;
  return static_cast<int>(value);
}

void PuzzleLines::OnBeginDrag(const PointerEventData& e) {
  // isConnecting also keeps a second finger from starting another stroke while one is being drawn.
  if (!_usable || !isActive || blockTouches || isConnecting) return;
  if (GameSettings* settings = GameSettings::Instance(); settings && !settings->saveData.loggedTutorialPuzzleTap) {
    settings->saveData.loggedTutorialPuzzleTap = true;
    if (Analytics* analytics = Analytics::Instance()) analytics->LogTutorialPuzzleTap();
  }
  const GameObject* pressed = e.pressedObject.Get();
  AnchorPoint* anchor = nullptr;
  for (AnchorPoint& a : anchorPoints)
    if (pressed && a.buttonText.Get() == pressed) {
      anchor = &a;
      break;
    }
  if (!anchor) return;
  // Pressing an anchor that is already linked tears up its line: the cells are emptied, both ends
  // become active again, and it counts as a mistake. The stroke then starts from the pressed
  // anchor as usual.
  if (!anchor->IsActive()) {
    AnchorPoint* partner = nullptr;
    for (AnchorPoint& a : anchorPoints)
      if (&a != anchor && a.index == anchor->index) partner = &a;
    if (anchor->completePath) {
      ClearPath(*anchor->completePath, true);
      anchor->completePath->clear();
    }
    if (partner && partner->completePath) partner->completePath->clear();
    anchor->SetActive(true);
    if (partner) partner->SetActive(true);
    CountMistake();
    PlayEffect(false);
  }
  connectStartPoint = anchor;
  // The anchor counts as the head until the first cell is added, so the first step must go to one
  // of its neighbours.
  _lastLineSegmentPos = anchor->gridPosition;
  ClearPath(activePath, true);
  isConnecting = true;
  _dragPointer = e.pointerId;
}

void PuzzleLines::OnDrag(const PointerEventData& e) {
  if (!_usable || !isActive || blockTouches || !isConnecting || !connectStartPoint) return;
  if (e.pointerId != _dragPointer) return;
  // Forgiving drawing works from the stretch the pointer covered since the last event, so cells
  // skipped by a fast swipe are still visited. Otherwise only the object now under the pointer
  // counts.
  if (const GameSettings* settings = GameSettings::Instance(); settings && settings->comfort.forgivingDrawing) {
    ForgivingDrag(e.position - e.delta, e.position);
    return;
  }
  const GameObject* under = e.objectUnderPointer.Get();
  if (!under || !under->transform().parent()) return;
  DragStep(under, CellUnderPointer(under));
}

// Applies the drawing rules to one step. A caller passes the object under the pointer, the cell
// position, or both, with null or -1 for what it lacks.
void PuzzleLines::DragStep(const GameObject* under, int c) {
  if (!isConnecting || !connectStartPoint) return;
  AnchorPoint& start = *connectStartPoint;
  // Back on the start anchor with a single segment drawn: that segment is taken back, which the
  // previous-cell rule below cannot do because anchors are not cells.
  if (under && under == start.buttonText.Get() && activePath.size() == 1) {
    RemoveLineSegment();
    return;
  }
  if (c >= 0) {
    const int head = _lastLineSegmentPos;
    if (c == head) return;
    const int value = gridMatrix[static_cast<size_t>(c)];
    // An occupied cell stops the step. Another line blocks it, and the stroke's own line reacts
    // only at the cell just before the head, where going back undoes one segment.
    if (value >= 1) {
      if (value != start.index) return;
      if (c == _lastCellPos) RemoveLineSegment();
      return;
    }
    const int w = gridWidth;
    const int x = head % w;
    const int y = head / w;
    // The column tests prevent wrapping round the edge: in a grid 5 wide, 4 and 5 are consecutive
    // numbers but lie in different rows.
    const bool neighbour = (c == head - 1 && x - 1 >= 0) || (c == head + 1 && x + 1 < w) ||
                           (c == head - w && y - 1 >= 0) || (c == head + w && y + 1 < w);
    if (neighbour) {
      // Stored before CreateLineSegment moves the head on.
      _lastCellPos = head;
      CreateLineSegment(c, start.index);
      return;
    }
  }
  if (!under) return;
  for (AnchorPoint& other : anchorPoints) {
    if (&other == &start || other.index != start.index) continue;
    // The stroke must already end beside the partner anchor. An empty path fails this test, so at
    // least one cell has to lie between the two anchors.
    if (under != other.buttonText.Get() || !IsActivePathNearAnchor(start)) continue;
    CreateLineSegment(other.gridPosition, start.index);
    // Ending the stroke here stops the remaining steps of ForgivingDrag and keeps a later EndDrag
    // from clearing anything. The copy into completedPath must precede LinkPoints, which empties
    // activePath.
    isConnecting = false;
    completedPath.insert(completedPath.end(), activePath.begin(), activePath.end());
    LinkPoints(start, other);
    return;
  }
}

// Gives fractional cell coordinates whose whole part is the column and row. With a canvas of 100,
// squares of 18 and gaps of 2.5, the local point (0, 20.5) becomes (2.5, 1.5), the middle of
// column 2, row 1.
bool PuzzleLines::ScreenToGrid(Vector2 screen, Vector2& grid) const {
  const RectTransform* rt = canvasRT.Get();
  const PuzzleManager* manager = PuzzleManager::Instance();
  EventSystem* events = EventSystem::Current();
  if (!rt || !manager || !events) return false;
  Vector2 local;
  if (!events->ScreenPointToLocal(*rt, screen, local)) return false;
  const float s = manager->SquareSize(gridWidth), g = manager->SpaceSize(gridWidth);
  const float pitch = s + g;
  if (!(pitch > 0)) return false;
  // Each gap is split between its two cells, as GetSquareCenter places them.
  grid = {(local.x + rt->width() / 2 + g / 2) / pitch, (rt->height() / 2 - local.y + g / 2) / pitch};
  return true;
}

// An anchor has to be passed as its button. Given as a cell position, it would count as occupied
// and DragStep would return before trying the link.
void PuzzleLines::StepInto(int gridPos) {
  if (AnchorPoint* anchor = GetAnchorAtPos(gridPos))
    DragStep(anchor->buttonText.Get(), -1);
  else
    DragStep(nullptr, gridPos);
}

void PuzzleLines::ForgivingDrag(Vector2 fromScreen, Vector2 toScreen) {
  Vector2 from, to;
  if (!ScreenToGrid(fromScreen, from) || !ScreenToGrid(toScreen, to)) return;
  const int w = gridWidth;
  CellsCrossed(from, to, 4 * w + 4, _crossed);
  for (const Vector2i cell : _crossed) {
    // A step may have linked the stroke, in which case the rest of the swipe is ignored.
    if (!isConnecting) return;
    if (cell.x < 0 || cell.y < 0 || cell.x >= w || cell.y >= w) continue;
    const int head = _lastLineSegmentPos;
    const Vector2i h = GetCoordsSquare(head);
    // Not a diagonal step, so it goes straight to DragStep, which ignores a cell that is not next
    // to the head.
    if (std::abs(cell.x - h.x) != 1 || std::abs(cell.y - h.y) != 1) {
      StepInto(GetGridPos(cell.x, cell.y));
      continue;
    }
    // A diagonal neighbour of the head: two orthogonal steps, first through
    // the side cell nearer the pointer; on a tie the one that goes on the way
    // the path goes, and not the one back onto the previous cell. If that
    // side cannot be entered, the other.
    const Vector2i across{cell.x, h.y}, down{h.x, cell.y};
    auto distance = [&](Vector2i c) {
      const float ux = static_cast<float>(c.x) + 0.5f - to.x, uy = static_cast<float>(c.y) + 0.5f - to.y;
      return ux * ux + uy * uy;
    };
    // Squared distances from the pointer to the two side cells' centres. With the head at (1, 1),
    // the target (2, 2) and the pointer at (2.6, 2.1), they are 0.37 for across and 1.37 for down.
    const float da = distance(across), dd = distance(down);
    bool acrossFirst = da < dd;
    if (std::fabs(da - dd) <= SWIPE_CORNER_TOLERANCE) {
      const int previous = activePath.size() >= 2 ? activePath[activePath.size() - 2].gridPosition
                           : connectStartPoint   ? connectStartPoint->gridPosition
                                                 : head;
      // Example for a tie: the path came from (0, 1) to the head (1, 1) and the target is (0, 2).
      // Neither side continues the direction, and across is the previous cell, so down goes first.
      const Vector2i going = h - GetCoordsSquare(previous);
      if (activePath.empty() || going == across - h)
        acrossFirst = true;
      else if (going == down - h)
        acrossFirst = false;
      else
        acrossFirst = GetGridPos(across.x, across.y) != previous;
    }
    const Vector2i first = acrossFirst ? across : down, second = acrossFirst ? down : across;
    StepInto(GetGridPos(first.x, first.y));
    // An unmoved head means the first side was refused. If both are, the diagonal cell is not
    // tried at all.
    if (isConnecting && _lastLineSegmentPos == head) StepInto(GetGridPos(second.x, second.y));
    if (isConnecting && _lastLineSegmentPos != head) StepInto(GetGridPos(cell.x, cell.y));
  }
}

void PuzzleLines::OnEndDrag(const PointerEventData& e) {
  if (blockTouches) return;
  // Lifting another finger must not drop the stroke.
  if (isConnecting && e.pointerId != _dragPointer) return;
  EndDrag();
}

bool PuzzleLines::IsActivePathNearAnchor(const AnchorPoint& origin) {
  if (activePath.empty()) return false;
  const int head = activePath.back().gridPosition;
  const Vector2i xy = GetCoordsSquare(head);
  const int w = gridWidth;
  // Looks for the other anchor of the same line at a position.
  auto partnerAt = [&](int pos) {
    const AnchorPoint* a = GetAnchorAtPos(pos);
    return a && a->index == origin.index && a->gridPosition != origin.gridPosition;
  };
  // Only the sideways neighbours need an edge test, since their numbers run on into the next row.
  // A position above or below the grid matches no anchor and simply gives false.
  return (xy.x - 1 >= 0 && partnerAt(head - 1)) || (xy.x + 1 < w && partnerAt(head + 1)) || partnerAt(head - w) ||
         partnerAt(head + w);
}

bool PuzzleLines::IsActiveLineAtPos(int gridPos) const {
  return std::any_of(activePath.begin(), activePath.end(),
                     [gridPos](const LineSegment& s) { return s.gridPosition == gridPos; });
}

// --- bake time -------------------------------------------------------------------------------

bool PuzzleLines::InitGridColliders(bool /*inGame*/, const PuzzleManager& manager, const SquareMaker& make) {
  Canvas* canvas = myCanvas.Get();
  RectTransform* rt = canvas ? canvas->rectTransform() : nullptr;
  if (!rt) return false;
  canvasRT = rt;
  // Cells from an earlier run are removed first, so that running this again does not leave two
  // sets.
  for (const Ref<GameObject>& cell : gridColliders)
    if (GameObject* o = cell.Get()) Destroy(*o);
  gridColliders.clear();
  const float s = manager.SquareSize(gridWidth);
  const int cells = gridWidth * gridWidth;
  for (int p = 0; p < cells; ++p) {
    // Anchor cells get no square of their own, because a drag recognises anchors by their button.
    if (GetAnchorAtPos(p)) continue;
    RectTransform* square = make(true);
    if (!square) return false;
    // The name and the direct place under the canvas are what CellUnderPointer tests; changing
    // either here means changing it there.
    square->gameObject().name = CELL_PREFIX + std::to_string(p);
    square->SetParent(rt, false);
    square->SetLocalScale({1, 1, 1});
    square->SetLocalRotation(Quaternion::Identity());
    square->SetLocalPosition({0, 0, 0});
    square->SetOffsetMin({-s / 2, -s / 2});
    square->SetOffsetMax({s / 2, s / 2});
    const Vector3 c = GetSquareCenter(p, manager);
    square->SetAnchoredPosition({c.x, c.y});
    gridColliders.push_back(&square->gameObject());
  }
  return true;
}

}  // namespace tv
