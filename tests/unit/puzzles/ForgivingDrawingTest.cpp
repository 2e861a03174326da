// Forgiving drawing (a comfort option): fast swipes on a baked 5 x 5 lines
// puzzle through the real EventSystem, each case with the option off (the
// drawing rules alone) and on. The grid ("1..../2..../3..../44.../..321"),
// positions x + 5 y:
//   [1]  1   2   3   4        row 0 is line 1's straight run
//   [2]  6   7   8   9
//   [3] 11  12  13  14
//   [4] [4] 17  18  19        anchors of line 4 at 15 and 16
//    20  21 [3] [2] [1]
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "LinesTestUtil.h"
#include "puzzles/GridSwipe.h"

namespace tv {
namespace {

const std::string kWideSource = frametest::kScenes + "/lines_forgiving.level.json";
const std::string kWideBaked =
    std::string(TOVRIN_BINARY_DIR) + "/lines_forgiving." + std::to_string(::getpid()) + ".scene.json";

class ForgivingTest : public linestest::LinesTest {
 protected:
  static void SetUpTestSuite() { BakeFixture(kWideSource, kWideBaked); }
  static void TearDownTestSuite() { std::remove(kWideBaked.c_str()); }
  void SetUp() override {
    LinesTest::SetUp();
    LoadLinesFrom(kWideBaked, "lines_forgiving", [](PuzzleLines&) {});
    GameSettings::Instance()->saveData.currentLevel = 1;
  }
  void Forgiving(bool on) {
    ComfortOptions options = GameSettings::Instance()->comfort;
    options.forgivingDrawing = on;
    GameSettings::Instance()->SetComfort(options);
  }
  std::vector<int> ActiveCells() const {
    std::vector<int> out;
    for (const LineSegment& s : lines->activePath) out.push_back(s.gridPosition);
    return out;
  }
};

struct SwipeCase {
  const char* name;
  std::vector<int> normal;  // pressed, then one frame per cell: the way the rules need it
  std::vector<int> fast;    // then one move per entry, straight from cell centre to cell centre
  std::vector<int> offCells, onCells;  // the active path afterwards
  bool onLinks;                         // with the option on, line 4's pair ends linked
};
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

const SwipeCase kSwipes[] = {
    {"a swipe across four cells adds them in order", {0}, {4}, {}, {1, 2, 3, 4}, false},
    {"a swipe back over three shortens by three", {0, 1, 2, 3, 4}, {1}, {1, 2, 3, 4}, {1}, false},
    {"and back onto the start anchor erases the path", {0, 1, 2, 3, 4}, {1, 0}, {1, 2, 3, 4}, {}, false},
    {"through a corner it goes on the way the path goes", {0, 1, 2, 3}, {9}, {1, 2, 3}, {1, 2, 3, 4, 9}, false},
    {"through a corner onto the partner it links", {15, 20}, {16}, {20}, {}, true},
    {"a side cell that cannot be entered gives way to the other", {16}, {20}, {}, {21, 20}, false},
};

class SwipeTable : public ForgivingTest, public ::testing::WithParamInterface<std::tuple<SwipeCase, bool>> {};

TEST_P(SwipeTable, OffKeepsTheRulesOnStepsThroughEveryCell) {
  const auto& [c, on] = GetParam();
  Forgiving(on);
  EnterLines();
  Press(c.normal.front());
  for (size_t i = 1; i < c.normal.size(); ++i) MoveTo(c.normal[i]);
  for (int p : c.fast) MoveTo(p);
  EXPECT_EQ(ActiveCells(), on ? c.onCells : c.offCells) << c.name;
  const AnchorPoint* line4 = lines->GetAnchorAtPos(15);
  ASSERT_NE(line4, nullptr);
  EXPECT_EQ(!line4->IsActive(), on && c.onLinks) << c.name;
  if (on && c.onLinks) {
    std::vector<int> linked;
    for (const LineSegment& s : *line4->CompletePath()) linked.push_back(s.gridPosition);
    EXPECT_EQ(linked, (std::vector<int>{20, 21, 16})) << c.name;
  }
  EXPECT_EQ(Mistakes(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Swipes, SwipeTable, ::testing::Combine(::testing::ValuesIn(kSwipes), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(info.index / 2) + (std::get<1>(info.param) ? "_on" : "_off");
                         });

// The four cells of one fast swipe each get their segment as a step of one
// cell would: reaching back toward the previous cell, in drawing order.
TEST_F(ForgivingTest, AFastSwipeDrawsEachCellAsOneStep) {
  Forgiving(true);
  EnterLines();
  Press(0);
  MoveTo(4);
  ASSERT_EQ(lines->activePath.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const LineSegment& s = lines->activePath[i];
    EXPECT_EQ(s.originDirection, Direction::left) << i;
    EXPECT_EQ(lines->gridMatrix[size_t(s.gridPosition)], 1) << i;
    ASSERT_NE(s.myLine.Get(), nullptr);
    EXPECT_EQ(s.myLine.Get()->gameObject().name, "LINE_" + std::to_string(i + 1));
  }
  EXPECT_EQ(lines->_lastCellPos, 3);
  Lift(4);  // released short of the partner: erased as ever
  EXPECT_TRUE(lines->activePath.empty());
  EXPECT_EQ(lines->gridMatrix[2], 0);
}

// The option is read at every drag: switched on between two strokes, the
// same swipe that drew nothing draws four cells.
TEST_F(ForgivingTest, TheOptionTakesEffectAtOnce) {
  EnterLines();
  Press(0);
  MoveTo(4);
  EXPECT_TRUE(lines->activePath.empty());
  Lift(4);
  Forgiving(true);
  Press(0);
  MoveTo(4);
  EXPECT_EQ(ActiveCells(), (std::vector<int>{1, 2, 3, 4}));
}

// The traversal itself: cells in the order entered, corners as one diagonal
// step, nothing for points that are not finite, never more than asked.
struct CrossCase {
  const char* name;
  Vector2 from, to;
  int max;
  std::vector<Vector2i> cells;
};
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }
class CrossTable : public ::testing::TestWithParam<CrossCase> {};

TEST_P(CrossTable, CellsInOrder) {
  std::vector<Vector2i> out{{9, 9}};
  CellsCrossed(GetParam().from, GetParam().to, GetParam().max, out);
  EXPECT_EQ(out, GetParam().cells) << GetParam().name;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Grid, CrossTable,
    ::testing::Values(CrossCase{"within one cell", {0.2f, 0.2f}, {0.8f, 0.7f}, 10, {{0, 0}}},
                      CrossCase{"along a row", {0.5f, 0.5f}, {4.5f, 0.5f}, 10, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
                      CrossCase{"up a column", {1.5f, 3.5f}, {1.5f, 1.2f}, 10, {{1, 3}, {1, 2}, {1, 1}}},
                      CrossCase{"a shallow slope", {0.5f, 0.5f}, {2.5f, 1.4f}, 10, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
                      CrossCase{"through a corner", {3.5f, 0.5f}, {4.5f, 1.5f}, 10, {{3, 0}, {4, 1}}},
                      CrossCase{"off the grid's left", {0.5f, 0.5f}, {-1.5f, 0.5f}, 10, {{0, 0}, {-1, 0}, {-2, 0}}},
                      CrossCase{"capped", {0.5f, 0.5f}, {90.5f, 0.5f}, 3, {{0, 0}, {1, 0}, {2, 0}}},
                      CrossCase{"not finite", {0.5f, 0.5f}, {NaN, 0.5f}, 10, {}},
                      CrossCase{"far away", {0.5f, 0.5f}, {3e9f, 0.5f}, 10, {}}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace tv
