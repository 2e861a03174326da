/*
 * Plays a 4 x 4 line puzzle through simulated touch or mouse input and checks the grid, the drawn
 * segments, the timed effects and the mistake count that result. The tests share the puzzle
 * `lines`, which the fixture loads; a typical test enters it, draws cell paths, lets time pass and
 * reads the state back. Paths are lists of cell numbers counted row by row from the top left, and
 * a drag may be left unlifted to look at a half-drawn line. Parameterised tables cover the drawing
 * edge cases, failures, saved grids, inactive blends and broken level data. Drawing needs the
 * puzzle to be entered first, while restoring a saved grid does not.
 */
#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "LinesTestUtil.h"
#include "audio/AudioGame.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/UIImage.h"
#include "puzzles/ControlSize.h"

namespace tv {
namespace {

using linestest::ANCHORS_ONLY;
using linestest::LINE1;
using linestest::LINE2;
using linestest::LINE3;
using linestest::LinesTest;
using linestest::SOLVED;

// Loads the undamaged level before each test, so tests start with `lines` built but not entered. A
// test that needs damaged data has to derive from LinesTest instead, because the damage is handed
// to the load itself.
class PuzzleLinesTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    LoadLines();
    GameSettings::Instance()->saveData.currentLevel = 1;
    GameSettings::Instance()->saveData.linesMistakeCounts = {100};
  }
  // Scans the grid from cell 0 upwards, so the result is in ascending order. Expected lists
  // compared with it must be sorted too, whatever order the cells were drawn in: the path 2, 1, 0,
  // 4 reads back as 0, 1, 2, 4, plus the partner anchor 13.
  std::vector<int> Cells(int value) const {
    std::vector<int> out;
    for (size_t p = 0; p < lines->gridMatrix.size(); ++p)
      if (lines->gridMatrix[p] == value) out.push_back(int(p));
    return out;
  }
};

// --- fields and the built fixture --------------------------------------------------------

TEST_F(PuzzleLinesTest, BuiltFixtureHasItsLevelDataAndStartValues) {
  // Later tests rest on these numbers: a 4-wide grid has 16 cells, and 3 lines need 2 anchors
  // each, hence the 6 anchor points.
  EXPECT_EQ(lines->gridWidth, 4);
  EXPECT_EQ(lines->numOfLines, 3);
  EXPECT_EQ(lines->layerMask, 32);
  EXPECT_EQ(lines->gridMatrix, ANCHORS_ONLY);
  EXPECT_EQ(lines->gridMatrixCompleted, SOLVED);
  ASSERT_EQ(lines->anchorPoints.size(), 6u);
  EXPECT_TRUE(lines->usable());
  EXPECT_FALSE(lines->isConnecting);
  EXPECT_FALSE(lines->blockTouches);
  EXPECT_EQ(lines->lineSoundIndex, 0);
  EXPECT_TRUE(lines->gridColliders.empty());
  for (const AnchorPoint& a : lines->anchorPoints) {
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(a.CompletePath(), nullptr);
    EXPECT_EQ(a.gridSize, 4);
    // An anchor's index is also the value its cell holds, so the value marks the line a cell
    // belongs to.
    EXPECT_EQ(lines->gridMatrix[size_t(a.gridPosition)], a.index);
  }
  // Cells: s = 100, g = 8, the canvas fitted to 4 * 100 + 3 * 8 = 424.
  EXPECT_FLOAT_EQ(lines->canvasRT.Get()->width(), 424.0f);
  // Centres are measured from the middle of the canvas with y upwards. Cell 0 lies at -424 / 2 +
  // 100 / 2 = -162 across and 162 up, and cell 15 mirrors it.
  const Vector3 c0 = lines->GetSquareCenter(0), c15 = lines->GetSquareCenter(15);
  EXPECT_FLOAT_EQ(c0.x, -162.0f);
  EXPECT_FLOAT_EQ(c0.y, 162.0f);
  EXPECT_FLOAT_EQ(c15.x, 162.0f);
  EXPECT_FLOAT_EQ(c15.y, -162.0f);
  EXPECT_EQ(lines->GetGridSquare(-1, 0), -1);
  EXPECT_EQ(lines->GetGridSquare(4, 0), -1);
  EXPECT_EQ(lines->GetGridSquare(3, 0), 1);
  // Column first, then row: 13 = 3 * 4 + 1.
  EXPECT_EQ(lines->GetCoordsSquare(13), (Vector2i{1, 3}));
}

// Sibling order is draw and hit order: cells under segments under anchors.
TEST_F(PuzzleLinesTest, SegmentsDrawBetweenCellsAndAnchors) {
  EnterLines();
  // Left unlifted, since lifting before the partner anchor would erase the segments under test.
  // Three cells make two segments, because the starting anchor's cell gets none.
  Draw({2, 1, 0}, false);
  ASSERT_EQ(lines->activePath.size(), 2u);
  const size_t cell = Object("Puzzle/Canvas/CELL_1")->transform().GetSiblingIndex();
  const size_t segment = lines->activePath[0].lineRT.Get()->GetSiblingIndex();
  // Starts above any sibling index expected in this canvas, so the loop ends with the lowest
  // anchor. If that one is above the segment, the others are as well.
  size_t firstAnchor = 1000;
  for (const AnchorPoint& a : lines->anchorPoints) firstAnchor = std::min(firstAnchor, a.square.Get()->GetSiblingIndex());
  EXPECT_LT(cell, segment);
  EXPECT_LT(segment, firstAnchor);
  // The whole square takes the press through its label only.
  const AnchorPoint& a = lines->anchorPoints[0];
  EXPECT_FALSE(a.squareImage.Get()->raycastTarget);
  EXPECT_FALSE(a.square.Get()->GetChild(0)->gameObject().GetComponent<UIImage>()->raycastTarget);
  auto* label = dynamic_cast<RectTransform*>(&a.buttonText.Get()->transform());
  EXPECT_FLOAT_EQ(label->width(), 100.0f);
}

// At the puzzle view of the reference phone in landscape (1280 x 720), every
// cell of grids 3 to 6 wide is at least 9 mm: the fixture's 4-wide cells are
// measured on screen, the other widths scaled by their cell size.
TEST_F(PuzzleLinesTest, CellsAreAtLeastNineMillimetresUpToWidthSix) {
  EnterLines();
  const Vector2 a = ScreenOf(0), b = ScreenOf(1);
  // ScreenOf gives cell centres, and neighbouring centres are 108 canvas units apart, so dividing
  // by that gives the scale without needing the cell's edges.
  const float pixelsPerUnit = (b.x - a.x) / (100.0f + 8.0f);  // one cell and one gap apart
  const float mmPerPixel = PhoneSize::UnitsToMillimetres(1.0f, 1280, 720);
  // Entry 0 belongs to width 3, so widths 3 to 6 read entries 0 to 3. That is why at least four
  // entries are required before the loop.
  const std::vector<float>& sizes = PuzzleManager::Instance()->squareSizes;
  ASSERT_GE(sizes.size(), 4u);
  for (int width = 3; width <= 6; ++width)
    EXPECT_GE(sizes[size_t(width - 3)] * pixelsPerUnit * mmPerPixel, PhoneSize::MIN_TOUCH_MM) << width;
}

// On a screen taller than wide the puzzle view backs off so the whole grid
// shows across, at the same size on the phone; exit and help move above and
// below the grid, and come back beside it in landscape.
TEST_F(PuzzleLinesTest, PortraitViewShowsTheWholeGridAndItsControls) {
  // Screen and Input are each told the size, and a frame runs before entering so that the puzzle
  // meets the portrait size when its view is chosen.
  Screen::SetSize(720, 1280);
  Input::SetScreenSize(720, 1280);
  Tick();
  EnterLines();
  const Vector3 display = lines->puzzleDisplay.Get()->transform().position();
  const Vector3 target = lines->cameraTarget.Get()->transform().position();
  // The distance from camera to display grows by height over width: 1280 / 720 is about 1.78 times
  // the distance of the authored camera target.
  EXPECT_NEAR(display.z - PuzzleCamera()->transform().position().z, (display.z - target.z) * 1280.0f / 720.0f, 1e-3f);
  for (int p = 0; p < 16; ++p) {
    const Vector2 at = ScreenOf(p);
    EXPECT_TRUE(at.x > 0 && at.x < 720 && at.y > 0 && at.y < 1280) << p;
  }
  auto onScreen = [](RectTransform& rect) {
    Vector2 at;
    return EventSystem::Current()->LocalToScreenPoint(rect, rect.rect().center(), at) && at.x - rect.width() / 2 > 0 &&
           at.x < 720 && at.y > 0 && at.y < 1280;
  };
  auto* exit = dynamic_cast<RectTransform*>(&lines->exitButton.Get()->transform());
  EXPECT_TRUE(onScreen(*exit));
  EXPECT_GT(exit->position().y, lines->canvasRT.Get()->position().y + 0.424f);  // above the grid
  const float pixelsPerUnit = (ScreenOf(1).x - ScreenOf(0).x) / 108.0f;
  EXPECT_GE(72.0f * pixelsPerUnit * PhoneSize::UnitsToMillimetres(1.0f, 720, 1280), PhoneSize::MIN_TOUCH_MM);
  // Linking a line here shows that pointer positions still land on the right cells from the
  // moved-back camera. A linked anchor is no longer active.
  Draw(LINE1);
  EXPECT_FALSE(lines->anchorPoints[1].IsActive());
  // The size changes while the puzzle is still entered, so the controls have to move back without
  // leaving and entering again.
  Screen::SetSize(1280, 720);
  Input::SetScreenSize(1280, 720);
  Tick();
  EXPECT_EQ(exit->anchoredPosition(), (Vector2{78, -45}));
}

// The touch-target rule reads the level data without running it; what it
// measures for each orientation is what the entered puzzle shows: the same
// view and the exit and help buttons where the running puzzle puts them.
class TouchTargetView : public PuzzleLinesTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The expected sizes are taken before the screen is resized and the puzzle entered, so they come
// from the level data and the size passed in. Measuring after EnterLines would compare the running
// layout with itself.
TEST_P(TouchTargetView, TheRuleMeasuresWhatTheEnteredPuzzleShows) {
  const float fov = PuzzleCamera()->fieldOfView;
  const int width = GetParam().first, height = GetParam().second;
  const PuzzleControlSizes expected = MeasurePuzzleControls(*lines, fov, width, height);
  ASSERT_TRUE(expected.exit && expected.help) << width;
  Screen::SetSize(width, height);
  Input::SetScreenSize(width, height);
  Tick();
  EnterLines();
  // Projects two opposite corners to the screen and takes the shorter side in millimetres, since
  // the narrow side decides how easy a button is to hit. The absolute values and min / max keep it
  // independent of which corner lands left or lower.
  auto shownMm = [&](Button* button) {
    auto& rect = dynamic_cast<RectTransform&>(button->transform());
    const UIRect r = rect.rect();
    Vector2 a, b;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(rect, {r.xMin(), r.yMin()}, a) &&
                EventSystem::Current()->LocalToScreenPoint(rect, {r.xMax(), r.yMax()}, b));
    const Vector2 centre = (a + b) * 0.5f;
    EXPECT_TRUE(std::min(a.x, b.x) >= 0 && std::max(a.x, b.x) <= width && centre.y >= 0 && centre.y <= height);
    return PhoneSize::UnitsToMillimetres(std::min(std::abs(b.x - a.x), std::abs(b.y - a.y)), float(width), float(height));
  };
  EXPECT_NEAR(shownMm(lines->exitButton.Get()), expected.exit->millimetres, 0.05f) << width;
  // The button is looked up below the help object with inactive ones included, so it is found even
  // if the help object is hidden at that moment.
  Button* help = lines->helpButtonGO.Get()->transform().GetComponentInChildren<Button>(true);
  EXPECT_NEAR(shownMm(help), expected.help->millimetres, 0.05f) << width;
  EXPECT_TRUE(expected.exit->onScreen && expected.help->onScreen) << width;
  EXPECT_GE(std::min(expected.exit->millimetres, expected.help->millimetres), PhoneSize::MIN_TOUCH_MM) << width;
}

INSTANTIATE_TEST_SUITE_P(Orientations, TouchTargetView,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1280, 720}),
                         [](const auto& info) { return info.param.first < info.param.second ? "Portrait" : "Landscape"; });

// --- drawing (touch and mouse alike) ------------------------------------------------------------

struct DrawCase {
  // One drag, or a few in a row, with the state expected directly afterwards. `activeSegments`
  // counts the line being drawn and leaves out linked lines. `connecting` can stay true with no
  // segments, as when the finger has gone back to its start anchor but is still down.
  const char* name;
  std::function<void(LinesTest&)> act;
  std::vector<int> line3Cells;  // cells holding 3 afterwards
  size_t activeSegments;
  bool connecting;
  int mistakes;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }


// Pairs each case with false and true for the mouse flag, so both input paths must give the same
// outcome.
class DrawTable : public PuzzleLinesTest, public ::testing::WithParamInterface<std::tuple<DrawCase, bool>> {};

TEST_P(DrawTable, EdgeCases) {
  const auto& [c, mouse] = GetParam();
  // Chosen before the case runs, because its Draw calls go through whichever input this selects.
  useMouse = mouse;
  EnterLines();
  c.act(*this);
  EXPECT_EQ(Cells(3), c.line3Cells) << c.name;
  EXPECT_EQ(lines->activePath.size(), c.activeSegments) << c.name;
  EXPECT_EQ(lines->isConnecting, c.connecting) << c.name;
  EXPECT_EQ(Mistakes(), c.mistakes) << c.name;
  // Two anchors of a linked pair can refer to the same path, so a set keeps its segments from
  // being counted twice.
  std::set<const LinePath*> linked;
  for (const AnchorPoint& a : lines->anchorPoints)
    if (a.CompletePath()) linked.insert(a.CompletePath());
  // What should be alive is the open drag plus the linked lines; a larger live count means an
  // erased segment was left behind in the scene.
  size_t drawn = lines->activePath.size();
  for (const LinePath* path : linked) drawn += path->size();
  Tick();  // destroyed lines are gone at the end of the frame
  EXPECT_EQ(LiveSegments(), int(drawn)) << c.name;
}

const DrawCase kDrawCases[] = {
    {"start on an empty cell draws nothing", [](LinesTest& t) { t.Draw({1, 0, 4}, false); }, {2, 13}, 0, false, 0},
    {"three cells from the anchor", [](LinesTest& t) { t.Draw({2, 1, 0, 4}, false); }, {0, 1, 2, 4, 13}, 3, true, 0},
    {"back one cell removes the last", [](LinesTest& t) { t.Draw({2, 1, 0, 4, 0}, false); }, {0, 1, 2, 13}, 2, true, 0},
    {"back onto the start label with one segment",
     [](LinesTest& t) { t.Draw({2, 1, 0, 1, 2}, false); }, {2, 13}, 0, true, 0},
    {"another line's cell is not entered",
     [](LinesTest& t) {
       t.Draw({9, 10, 11}, true);  // line 2 from its anchor, lifted: erased
       t.Draw({3, 7, 11}, false);  // line 1 runs into 11 only when empty
     },
     {2, 13}, 2, true, 0},
    {"the partner two cells away does not link",
     [](LinesTest& t) { t.Draw({2, 1, 0, 4, 8, 13}, false); },
     {0, 1, 2, 4, 8, 13}, 4, true, 0},
    {"a skipped cell does not extend the path", [](LinesTest& t) { t.Draw({2, 0, 4, 1}, false); }, {1, 2, 13}, 1, true, 0},
    {"lifting before the partner erases and counts nothing",
     [](LinesTest& t) { t.Draw({2, 1, 0, 4}, true); }, {2, 13}, 0, false, 0},
    {"a linked anchor pressed again unlinks, counts a mistake and draws anew",
     [](LinesTest& t) { t.Draw(LINE3); t.Draw({13, 12}, false); }, {2, 12, 13}, 1, true, 1},
};

INSTANTIATE_TEST_SUITE_P(LinesDrawing, DrawTable,
                         ::testing::Combine(::testing::ValuesIn(kDrawCases), ::testing::Bool()),
                         [](const auto& info) {
                           // The index counts combinations, not table rows, and the mouse flag
                           // changes fastest: row 0 becomes 0_touch and 1_mouse, row 1 becomes
                           // 2_touch and 3_mouse. Halving the number gives the row. The case names
                           // contain spaces, which test names may not, so PrintTo shows them in
                           // the output instead.
                           std::string n = std::to_string(info.index) + (std::get<1>(info.param) ? "_mouse" : "_touch");
                           return n;
                         });

TEST_F(PuzzleLinesTest, SegmentShowsInTheFrameTheDragReachesItsCell) {
  EnterLines();
  Press(2);
  // Keep extra frames out between this move and the checks below; with one added, a segment that
  // appears a frame late would pass as well.
  MoveTo(1);
  ASSERT_EQ(lines->activePath.size(), 1u);
  UILineRenderer* line = lines->activePath[0].myLine.Get();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->gameObject().activeInHierarchy());
  EXPECT_GT(line->buildCount(), 0u);  // built in the same frame's UI pass
  EXPECT_GT(line->quads().size(), 0u);
}

TEST_F(PuzzleLinesTest, FirstBeginDragLogsTheTutorialTapOnceWhateverItLandsOn) {
  EnterLines();
  SaveData& data = GameSettings::Instance()->saveData;
  // Cleared after entering, so that the drag below is what has to set it.
  data.loggedTutorialPuzzleTap = false;
  Draw({1, 0});  // an empty cell
  EXPECT_TRUE(data.loggedTutorialPuzzleTap);
}

TEST_F(PuzzleLinesTest, OnlyThePointerThatBeganTheDragDraws) {
  EnterLines();
  Press(2, 0);
  MoveTo(1, 0);
  ASSERT_TRUE(lines->isConnecting);
  // The second finger goes to cell 0, right next to the first finger's head at cell 1. If its move
  // were taken, the path would grow to two segments; if its lift were taken, the drag would end
  // and be erased.
  Input::InjectTouch(1, TouchPhase::Began, ScreenOf(10));
  Tick();
  Input::InjectTouch(1, TouchPhase::Moved, ScreenOf(0));
  Tick();
  Input::InjectTouch(1, TouchPhase::Ended, ScreenOf(0));
  Tick();
  EXPECT_TRUE(lines->isConnecting);
  EXPECT_EQ(lines->activePath.size(), 1u);
  // The first finger can still extend its line after the other one has come and gone.
  MoveTo(0, 0);
  EXPECT_EQ(lines->activePath.size(), 2u);
}

TEST_F(PuzzleLinesTest, DragsAreRefusedWhileNotEntered) {
  // Not entered: the puzzle camera is off, the canvas takes no hits, and the
  // handlers refuse anyway.
  PointerEventData e;
  // A real anchor label is given as the pressed object, so the refusal comes from the puzzle not
  // being entered and not from an empty press.
  e.pressedObject = lines->anchorPoints[0].buttonText;
  lines->OnBeginDrag(e);
  EXPECT_FALSE(lines->isConnecting);
}

// --- rules ------------------------------------------------------------------------------------

TEST_F(PuzzleLinesTest, LastPairWithEveryCellCoveredRunsTheSuccessTimeline) {
  int after = 0, linked = 0;
  // The two callbacks mark different moments: one runs for each linked pair, the other once at the
  // end of the success timeline.
  lines->afterCompletionAction.Add([&] { ++after; });
  lines->OnLinkedPointsCompleted.Add([&] { ++linked; });
  EnterLines();
  Draw(LINE1);
  Draw(LINE2);
  Draw(LINE3);
  EXPECT_EQ(linked, 3);
  EXPECT_EQ(lines->gridMatrix, SOLVED);
  // Completion and the locks take effect in the frame of the last link; only the effect and the
  // final callback wait. This keeps the player from drawing or leaving during the wait.
  EXPECT_TRUE(lines->isCompleted);
  EXPECT_TRUE(lines->blockTouches);
  EXPECT_FALSE(Gui()->IsSolvingPuzzle());
  EXPECT_FALSE(lines->exitButton.Get()->interactable);
  // The checks at 0.9 and 1.1 seconds bracket the effect's start at about one second, leaving room
  // for frame rounding. The callback then falls between 1.1 and 2.1 seconds.
  Seconds(0.9f);
  EXPECT_FALSE(lines->completionEffect.Get()->enabled());
  Seconds(0.2f);
  EXPECT_TRUE(lines->completionEffect.Get()->enabled());
  // Full green tells this flash from the failure flash, whose green is 0.
  EXPECT_EQ(lines->completionEffect.Get()->color.g, 1.0f);
  EXPECT_EQ(after, 0);
  Seconds(1.0f);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(lines->isPanning);  // OnExitClicked pans back
  EXPECT_EQ(Mistakes(), 0);
  EXPECT_EQ(lines->gridMatrix, SOLVED);
}

// Paths drawn one after the other, the last of which must bring on the failure.
struct FailureCase {
  const char* name;
  std::vector<std::vector<int>> paths;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


class FailureTable : public PuzzleLinesTest, public ::testing::WithParamInterface<FailureCase> {};

// The red flash starts with the last drag, but the reset and its mistake come about one second
// later, bracketed by the checks at 0.9 and 1.1 seconds. Until then the wrong lines stay in the
// grid.
TEST_P(FailureTable, FlashesRedThenClearsAndCountsOneMistake) {
  EnterLines();
  for (const auto& p : GetParam().paths) Draw(p);
  EXPECT_TRUE(lines->resetPending());
  EXPECT_FALSE(lines->isCompleted);
  EXPECT_TRUE(lines->completionEffect.Get()->enabled());
  EXPECT_EQ(lines->completionEffect.Get()->color.r, 1.0f);
  EXPECT_EQ(lines->completionEffect.Get()->color.g, 0.0f);
  Seconds(0.9f);
  EXPECT_EQ(Mistakes(), 0);
  Seconds(0.2f);
  EXPECT_EQ(Mistakes(), 1);
  EXPECT_EQ(lines->gridMatrix, ANCHORS_ONLY);
  for (const AnchorPoint& a : lines->anchorPoints) EXPECT_TRUE(a.IsActive());
  EXPECT_TRUE(lines->completedPath.empty());
  EXPECT_EQ(lines->lineSoundIndex, 0);
  // Segments destroyed by the reset are gone only at the end of the frame, so one more frame runs
  // before they are counted.
  Tick();
  EXPECT_EQ(LiveSegments(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LinesRules, FailureTable,
    ::testing::Values(FailureCase{"all linked with cells 11 and 15 empty", {LINE3, {3, 7, 6, 5}, {14, 10, 9}}},
                      FailureCase{"full with line 1 unlinked", {LINE3, {14, 15, 11, 7, 6, 10, 9}}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PuzzleLinesTest, LinkSoundsPlayInTurnAndStartAgainAfterAReset) {
  AudioGame* clips = AudioGame::Instance();
  // With two clips the index goes 0, 1, 0, 1 over three links, so the third link plays the first
  // clip again.
  clips->puzzleLineComplete = {AudioItem{AudioClipRef("generated/sounds/line_linked_01.wav"), 1.0f},
                               AudioItem{AudioClipRef("generated/sounds/line_linked_02.wav"), 1.0f}};
  EnterLines();
  Draw(LINE3);
  EXPECT_EQ(lines->lineSoundIndex, 1);
  Draw({3, 7, 6, 5});
  EXPECT_EQ(lines->lineSoundIndex, 0);
  // The failing link leaves the index at 1. That matters for the last check: a reset from 0 would
  // look the same as no reset.
  Draw({14, 10, 9});  // all linked, 11 and 15 empty: failure
  EXPECT_EQ(lines->lineSoundIndex, 1);
  EXPECT_EQ(HeardCount("line_linked_01"), 2);
  EXPECT_EQ(HeardCount("line_linked_02"), 1);
  Seconds(1.1f);
  EXPECT_EQ(lines->lineSoundIndex, 0);
}

TEST_F(PuzzleLinesTest, ALinkFlashesWhiteAndReturnsToItsColourInHalfASecond) {
  EnterLines();
  Draw(LINE1);
  const Color base = PuzzleManager::Instance()->LineColor(1);
  // Read by value directly after the link, because the segment's colour goes on changing as time
  // passes.
  const Color now = lines->completedPath.front().myLine.Get()->color;
  EXPECT_GT(now.b, base.b);  // still whiter than its colour
  Seconds(0.5f);
  EXPECT_EQ(lines->completedPath.front().myLine.Get()->color, base);
  EXPECT_EQ(lines->anchorPoints[1].squareImage.Get()->color, base);
}

// --- RemoveLineSegment ---------------------------------------------------------------------------

struct RemoveCase {
  // `segments` is the length before the removal. `head` is the cell the line ends in afterwards
  // and `lastCell` the one expected as its previous cell.
  int segments;
  int lastCell, head;
};
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.segments << " segments"; }


class RemoveTable : public PuzzleLinesTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTable, LeavesHeadAndPreviousCell) {
  EnterLines();
  const std::vector<int> path{2, 1, 0, 4};
  // A line of n segments needs n + 1 cells, as the first is the anchor: for 2 segments the drag is
  // 2, 1, 0.
  Draw(std::vector<int>(path.begin(), path.begin() + GetParam().segments + 1), false);
  // Earlier lines are dropped and the level is lowered to Debug just for this call, so exactly one
  // removal message can be expected. The level is put back so the rest of the run logs as before.
  logLines.clear();
  log::SetLevel(LogLevel::Debug);
  lines->RemoveLineSegment();
  log::SetLevel(LogLevel::Info);
  EXPECT_EQ(lines->_lastCellPos, GetParam().lastCell);
  EXPECT_EQ(lines->_lastLineSegmentPos, GetParam().head);
  // The index is the segment count minus one. Removing one of three leaves two and gives 1;
  // removing the last one gives -1, meaning no segment.
  EXPECT_EQ(lines->ActiveSegmentIndex(), GetParam().segments - 2);
  EXPECT_EQ(LinesContaining("REMOVING SEGMENT"), 1);
}

// Starting from 2, 1, 0, 4, one removal leaves the head at 0 with previous cell 1. From 2, 1, 0 it
// leaves the head at 1, and the previous cell becomes -1 instead of the anchor. From 2, 1 both
// fall back to the anchor cell 2.
INSTANTIATE_TEST_SUITE_P(LinesRemove, RemoveTable,
                         ::testing::Values(RemoveCase{3, 1, 0}, RemoveCase{2, -1, 1}, RemoveCase{1, 2, 2}));

// --- SetCompleted, help ----------------------------------------------------------------------------

TEST_F(PuzzleLinesTest, SetCompletedOnAFreshPuzzleDrawsEveryCellAndRefusesDrawing) {
  EnterLines();
  // Counted after entering, so sounds from the way in are not blamed on the restore.
  const size_t heard = Heard().size();
  lines->SetCompleted(SOLVED);
  EXPECT_TRUE(lines->isCompleted);
  EXPECT_TRUE(lines->blockTouches);
  EXPECT_EQ(lines->gridMatrix, SOLVED);
  // A restored grid gets one segment for each cell, anchors included, in cell order. Hence
  // activePath[p] belongs to cell p here, unlike a drawn line, where entry 0 is the cell after the
  // anchor.
  ASSERT_EQ(lines->activePath.size(), 16u);
  // Cell 0 comes from above and the others from the left, even at the start of a row; the lines
  // they were drawn with play no part in the direction.
  EXPECT_EQ(lines->activePath[0].originDirection, Direction::up);
  const UILineRenderer* first = lines->activePath[0].myLine.Get();
  EXPECT_EQ(first->points[0].x, 0.0f);
  EXPECT_FLOAT_EQ(first->points[0].y, -60.0f);
  for (size_t p = 1; p < 16; ++p) {
    EXPECT_EQ(lines->activePath[p].originDirection, Direction::left) << p;
    EXPECT_EQ(lines->activePath[p].myLine.Get()->color, PuzzleManager::Instance()->LineColor(SOLVED[p])) << p;
  }
  EXPECT_FLOAT_EQ(lines->activePath[1].myLine.Get()->points[0].x, -60.0f);
  EXPECT_FLOAT_EQ(lines->activePath[1].myLine.Get()->lineWidth, 100.0f);
  Draw({2, 1});
  EXPECT_EQ(lines->activePath.size(), 16u);
  EXPECT_EQ(Heard().size(), heard);  // no sound, no flash
  EXPECT_FALSE(lines->completionEffect.Get()->enabled());
}

TEST_F(PuzzleLinesTest, HelpOnAHalfDrawnGridDrawsTheSolutionAndCompletesTwoSecondsLater) {
  int after = 0;
  lines->afterCompletionAction.Add([&] { ++after; });
  EnterLines();
  Draw(LINE1);
  Draw({2, 1, 0}, false);  // a drag in progress
  // Called directly with true, as a watched ad would report it, while one line is linked and
  // another is half drawn. Both have to give way to the solution without ending the help early.
  lines->OnHelpAdShown(true);
  EXPECT_TRUE(lines->isCompleted);
  EXPECT_FALSE(lines->isConnecting);
  EXPECT_EQ(lines->gridMatrix, SOLVED);
  EXPECT_EQ(lines->completedPath.size(), 3u);  // the linked line stays drawn
  Lift(0);                                     // the finger lifted now erases nothing
  EXPECT_EQ(lines->gridMatrix, SOLVED);
  lines->OnHelpAdShown(true);  // a second reward: the completion runs once
  // Just past the two seconds. A second timeline started by the repeated reward would also have
  // run by now and made the count 2.
  Seconds(2.05f);
  EXPECT_EQ(after, 1);
}

TEST_F(PuzzleLinesTest, SolvedDuringTheRedFlashSkipsResetAndMistake) {
  EnterLines();
  Draw(LINE3);
  Draw({3, 7, 6, 5});
  Draw({14, 10, 9});
  ASSERT_TRUE(lines->resetPending());
  lines->OnHelpAdShown(true);
  // Long enough for the pending reset to have fired; had it done so, the grid would hold anchors
  // only and one mistake would be counted.
  Seconds(1.1f);
  EXPECT_EQ(Mistakes(), 0);
  EXPECT_EQ(lines->gridMatrix, SOLVED);
  EXPECT_TRUE(lines->isCompleted);
}

TEST_F(PuzzleLinesTest, AFailureWhileTheResetIsPendingStartsNoSecondOne) {
  EnterLines();
  Draw(LINE3);
  Draw({3, 7, 6, 5});
  Draw({14, 10, 9});
  ASSERT_TRUE(lines->resetPending());
  Draw({13, 12});     // unlink line 3 during the flash: one mistake
  Draw({2, 1, 0, 4, 8, 12, 13});  // relink: all linked, cells empty again
  Seconds(1.1f);
  // A second reset would have made this 3.
  EXPECT_EQ(Mistakes(), 2);  // the unlink and the one reset
  EXPECT_FALSE(lines->resetPending());
}

TEST_F(PuzzleLinesTest, ResetEndsADragInProgress) {
  EnterLines();
  Draw({2, 1, 0}, false);
  lines->Reset();
  EXPECT_FALSE(lines->isConnecting);
  EXPECT_TRUE(lines->activePath.empty());
  // Cell 4 touches cell 0, where the drag had its head, so this move would extend the line if the
  // reset had left the drag open.
  MoveTo(4);
  EXPECT_EQ(lines->gridMatrix, ANCHORS_ONLY);
}

// `taken` tells whether the grid is used as handed over; otherwise the level's own solution is
// shown in its place.
struct SavedGridCase {
  const char* name;
  std::vector<std::int32_t> grid;
  bool taken;
};
void PrintTo(const SavedGridCase& c, std::ostream* os) { *os << c.name; }


class SavedGridTable : public PuzzleLinesTest, public ::testing::WithParamInterface<SavedGridCase> {};

// A refused grid still completes the puzzle: it is replaced by the solution and logged once, so
// damaged save data never leaves the player with an unsolved or half-drawn puzzle. The puzzle is
// not entered here, since a restore has to work without it.
TEST_P(SavedGridTable, DamagedGridsShowTheSolution) {
  const std::vector<std::int32_t> handed = GetParam().grid;
  std::vector<std::int32_t> copy = handed;
  lines->SetCompleted(copy);
  EXPECT_EQ(copy, handed);  // worked on a copy
  EXPECT_TRUE(lines->isCompleted);
  EXPECT_EQ(lines->gridMatrix, GetParam().taken ? handed : SOLVED);
  EXPECT_EQ(LinesContaining("saved grid is refused"), GetParam().taken ? 0 : 1);
  EXPECT_EQ(lines->activePath.size(), 16u);
}

// Takes the grid by value, so the shared solution stays unchanged. `at` must be inside the grid,
// as the index is not checked.
std::vector<std::int32_t> With(std::vector<std::int32_t> g, size_t at, std::int32_t v) {
  g[at] = v;
  return g;
}

INSTANTIATE_TEST_SUITE_P(
    LinesMends, SavedGridTable,
    ::testing::Values(SavedGridCase{"the solution", SOLVED, true},
                      SavedGridCase{"another full colouring", With(SOLVED, 10, 1), true},
                      SavedGridCase{"short", std::vector<std::int32_t>(SOLVED.begin(), SOLVED.end() - 1), false},
                      SavedGridCase{"long", With(std::vector<std::int32_t>(17, 1), 0, 3), false},
                      SavedGridCase{"empty", {}, false}, SavedGridCase{"a zero", With(SOLVED, 0, 0), false},
                      SavedGridCase{"past the pairs", With(SOLVED, 0, 4), false},
                      SavedGridCase{"negative", With(SOLVED, 0, -3), false},
                      SavedGridCase{"an anchor cell of another line", With(SOLVED, 3, 2), false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PuzzleLinesTest, MistakesOfferTheHelpDeskOnlyWhileEntered) {
  // With an ad ready, the missing offer after the first mistake can only be down to the puzzle not
  // being entered. The mistake is counted all the same.
  ads->SetReady(true);
  lines->CountMistake();
  EXPECT_FALSE(lines->isShowingHelpDesk);
  EXPECT_EQ(Mistakes(), 1);
  EnterLines();
  // Puts away any desk shown so far, so the one seen at the end comes from the second mistake.
  lines->HideHelpDesk(true);
  lines->CountMistake();
  EXPECT_TRUE(lines->isShowingHelpDesk);
}

// --- inactive state ----------------------------------------------------------------------------------

struct InactiveCase {
  bool inactive, animated;
  float delay;
  float checkAt;            // seconds after the call
  float colour, alpha;      // display colour channel and anchor alpha then
  bool volume;
};
void PrintTo(const InactiveCase& c, std::ostream* os) { *os << (c.inactive ? "dark" : "lit") << (c.animated ? " blended" : " at once") << " delay " << c.delay << " at " << c.checkAt; }


class InactiveTable : public PuzzleLinesTest, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(InactiveTable, BlendsDisplayAndAnchors) {
  const InactiveCase& c = GetParam();
  // The puzzle starts lit, so a case that lights it first has to be darkened at once, or there
  // would be no change to see.
  if (!c.inactive) lines->SetInactiveState(true, false, 0);
  lines->SetInactiveState(c.inactive, c.animated, c.delay);
  // With `checkAt` 0 no frame runs, which requires an unanimated change to be finished when the
  // call returns.
  if (c.checkAt > 0) Seconds(c.checkAt);
  MeshRenderer* display = lines->puzzleDisplay.Get()->GetComponent<MeshRenderer>();
  EXPECT_NEAR(display->GetColor(0, "_Color").r, c.colour, 0.05f);
  for (const AnchorPoint& a : lines->anchorPoints) EXPECT_NEAR(a.squareImage.Get()->color.a, c.alpha, 0.05f);
  // The collider follows the target state at once and waits for neither delay nor blend.
  EXPECT_EQ(lines->interactableCollider.Get()->enabled(), c.volume);
}

// The blend takes one second after the delay: with a delay of 3.1, at 3.0 the display is still
// dark, and at 3.6 it is 0.5 seconds in and half lit. The collider is already on at 3.0, and when
// darkening it is already off halfway through.
INSTANTIATE_TEST_SUITE_P(LinesInactive, InactiveTable,
                         ::testing::Values(InactiveCase{true, false, 0, 0, 0, 0, false},
                                           InactiveCase{false, false, 0, 0, 1, 1, true},
                                           InactiveCase{false, true, 0, 0.5f, 0.5f, 0.5f, true},
                                           InactiveCase{false, true, 0, 1.05f, 1, 1, true},
                                           InactiveCase{false, true, 3.1f, 3.0f, 0, 0, true},
                                           InactiveCase{false, true, 3.1f, 3.6f, 0.5f, 0.5f, true},
                                           InactiveCase{true, true, 0, 0.5f, 0.5f, 0.5f, false}));

// --- bad level data ------------------------------------------------------------------------------------

struct BadDataCase {
  // `damage` changes the level data as part of loading, and `line` is a piece of the message
  // expected exactly once in the log.
  const char* name;
  std::function<void(PuzzleLines&)> damage;
  const char* line;
};
void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.name; }


// Derives from LinesTest directly, as PuzzleLinesTest would already have loaded a good puzzle in
// its SetUp.
class BadDataTable : public LinesTest, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(BadDataTable, PuzzleCannotBeEntered) {
  LoadLines(GetParam().damage);
  EXPECT_FALSE(lines->usable());
  EXPECT_EQ(LinesContaining(GetParam().line), 1) << GetParam().name;
  EXPECT_EQ(LinesContaining("the puzzle cannot be entered"), 1);
  EXPECT_FALSE(lines->interactableCollider.Get()->enabled());
  // On a good puzzle this call turns the collider on, so walking into range afterwards shows that
  // bad data outweighs it.
  lines->SetInactiveState(false, false, 0);  // a level script lighting it keeps it shut
  WalkTo(frametest::IN_RANGE);
  Seconds(1.0f);
  EXPECT_FALSE(lines->isActive);
  EXPECT_FALSE(lines->isPanning);
  lines->SetCompleted(SOLVED);  // a restore shows nothing and does not crash
  lines->CompleteWithADs();
  EXPECT_TRUE(lines->activePath.empty());
}

INSTANTIATE_TEST_SUITE_P(
    LinesBadData, BadDataTable,
    ::testing::Values(
        BadDataCase{"width below 3", [](PuzzleLines& p) { p.gridWidth = 2; }, "gridWidth 2 is below 3"},
        BadDataCase{"no size entries", [](PuzzleLines& p) { p.gridWidth = 8; }, "no squareSizes / spaceSizes entry"},
        BadDataCase{"grid too short", [](PuzzleLines& p) { p.gridMatrix.pop_back(); }, "gridMatrix has 15 entries"},
        BadDataCase{"solution too long", [](PuzzleLines& p) { p.gridMatrixCompleted.push_back(1); },
                    "gridMatrixCompleted has 17 entries"},
        BadDataCase{"anchor outside", [](PuzzleLines& p) { p.anchorPoints[0].gridPosition = 16; }, "outside the grid"},
        BadDataCase{"anchor unpaired", [](PuzzleLines& p) { p.anchorPoints.pop_back(); }, "anchors, not 2"},
        BadDataCase{"anchor past the colours",
                    [](PuzzleLines& p) {
                      // The cell is changed along with the index. Otherwise anchor and cell would
                      // disagree, and the case would no longer single out the colour limit.
                      p.anchorPoints[0].index = 9;
                      p.gridMatrix[2] = 9;
                    },
                    "past the 3 lineColors"},
        BadDataCase{"anchor off its cell value", [](PuzzleLines& p) { p.gridMatrix[2] = 1; }, "holding 1"},
        BadDataCase{"anchor without its label", [](PuzzleLines& p) { p.anchorPoints[1].buttonText = nullptr; },
                    "lacks its square"},
        BadDataCase{"no line template", [](PuzzleLines& p) { p.lineTemplate = nullptr; }, "lineTemplate is not set"},
        BadDataCase{"solution with a zero", [](PuzzleLines& p) { p.gridMatrixCompleted[0] = 0; },
                    "gridMatrixCompleted is not a solved grid"}),
    [](const auto& info) { return std::to_string(info.index); });

// Names that only look like cells are not cells.
TEST_F(PuzzleLinesTest, CellsAreDirectChildrenOfTheCanvasWithAWholeNumber) {
  // The hit object is fetched once, before any renaming. The answers change with the name
  // afterwards, so the cell is worked out from the current name at each call.
  GameObject* hit = Target(6);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(lines->CellUnderPointer(hit), 6);
  GameObject* cell = Object("Puzzle/Canvas/CELL_6");
  // The names cover no number, trailing text, a negative number, the first number past the last
  // cell 15, one too big for 32 bits, a longer prefix, and a space that common number parsers
  // would skip.
  for (const char* name : {"CELL_", "CELL_6x", "CELL_-1", "CELL_16", "CELL_99999999999", "XCELL_6", "CELL_ 6"}) {
    cell->name = name;
    EXPECT_EQ(lines->CellUnderPointer(hit), -1) << name;
  }
  // The valid name is restored before the move, so the last refusal can come only from the cell no
  // longer sitting directly under the canvas.
  cell->name = "CELL_6";
  cell->transform().SetParent(&Object("Puzzle/Canvas/Help")->transform(), false);
  EXPECT_EQ(lines->CellUnderPointer(hit), -1);
}

}  // namespace
}  // namespace tv
