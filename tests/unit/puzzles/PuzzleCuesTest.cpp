// Colour-free cues (the comfort option symbolsOnLines): patterns on the lines
// puzzle's paths, symbols on its anchors, the flash's tick or cross, and the
// pressed stones' outline; off by default, followed at once when switched.
#include <set>
#include <string>
#include <vector>

#include "LinesTestUtil.h"
#include "StonesTestUtil.h"
#include "platform/ui/UIImage.h"
#include "puzzles/PuzzleCues.h"

namespace tv {
namespace {

using linestest::LINE1;
using linestest::LINE2;
using linestest::LinesTest;

void SetSymbols(bool on) {
  ComfortOptions options = GameSettings::Instance()->comfort;
  options.symbolsOnLines = on;
  GameSettings::Instance()->SetComfort(options);
}

// The cue image under a UI object, by name (null when it was never made).
UIImage* CueUnder(GameObject* parent, const char* name) {
  if (!parent) return nullptr;
  for (size_t i = 0; i < parent->transform().childCount(); ++i) {
    Transform* c = parent->transform().GetChild(i);
    if (c->gameObject().name == name) return c->gameObject().GetComponent<UIImage>();
  }
  return nullptr;
}
bool Shown(const UIImage* image) { return image && image->gameObject().activeInHierarchy(); }

class LinesCuesTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    LoadLines();
    GameSettings::Instance()->saveData.currentLevel = 1;
    GameSettings::Instance()->saveData.linesMistakeCounts = {100};
  }
  UIImage* SpriteOf(const AnchorPoint& a) {
    return a.square.Get()->GetChild(0)->gameObject().GetComponent<UIImage>();
  }
  UIImage* PatternOf(const LineSegment& s) { return CueUnder(&s.myLine.Get()->gameObject(), cues::PATTERN_NAME); }
  // Every drawn segment: linked paths and the active one.
  std::vector<LineSegment> Drawn() const {
    std::vector<LineSegment> all(lines->completedPath.begin(), lines->completedPath.end());
    all.insert(all.end(), lines->activePath.begin(), lines->activePath.end());
    return all;
  }
};

TEST_F(LinesCuesTest, OffByDefaultTheGridShowsColoursAndTheLevelSprites) {
  EnterLines();
  Draw(LINE1);
  Draw({9, 10, 11}, false);
  EXPECT_FALSE(lines->cuesShown());
  for (const LineSegment& s : Drawn()) EXPECT_EQ(PatternOf(s), nullptr) << s.gridPosition;
  for (const AnchorPoint& a : lines->anchorPoints) EXPECT_EQ(SpriteOf(a)->sprite, a.image);
}

// Switched on mid-drawing: the linked and the active path get their line's
// pattern at once, new segments get it as they are drawn, every anchor shows
// its line's symbol (one symbol and one pattern a line); off puts it all back.
TEST_F(LinesCuesTest, SwitchedOnAndOffMidDrawingAtOnce) {
  EnterLines();
  std::vector<Color> levelColours;
  for (const AnchorPoint& a : lines->anchorPoints) levelColours.push_back(SpriteOf(a)->color);
  Draw(LINE1);
  Draw({9, 10}, false);
  SetSymbols(true);
  EXPECT_TRUE(lines->cuesShown());
  MoveTo(11);
  std::set<std::string> patterns;
  for (const LineSegment& s : Drawn()) {
    UIImage* pattern = PatternOf(s);
    ASSERT_TRUE(Shown(pattern)) << s.gridPosition;
    const bool vertical = s.originDirection == Direction::up || s.originDirection == Direction::down;
    EXPECT_EQ(pattern->sprite, cues::PatternSprite(s.index, vertical)) << s.gridPosition;
    EXPECT_FALSE(pattern->raycastTarget);
    patterns.insert(cues::PatternSprite(s.index, false));
  }
  EXPECT_EQ(patterns.size(), 2u) << "lines 1 and 2 each their own pattern";
  std::set<std::string> symbols;
  for (const AnchorPoint& a : lines->anchorPoints) {
    EXPECT_EQ(SpriteOf(a)->sprite, cues::SymbolSprite(a.index));
    EXPECT_EQ(SpriteOf(a)->color, Color::White());
    symbols.insert(SpriteOf(a)->sprite);
  }
  EXPECT_EQ(symbols.size(), 3u) << "a symbol per pair";
  // The pattern reads on its line: dark over these light colours.
  EXPECT_LT(PatternOf(lines->activePath.back())->color.r, 0.5f);

  SetSymbols(false);
  for (const LineSegment& s : Drawn()) EXPECT_FALSE(Shown(PatternOf(s))) << s.gridPosition;
  for (size_t i = 0; i < lines->anchorPoints.size(); ++i) {
    EXPECT_EQ(SpriteOf(lines->anchorPoints[i])->sprite, lines->anchorPoints[i].image);
    EXPECT_EQ(SpriteOf(lines->anchorPoints[i])->color, levelColours[i]);
  }
  MoveTo(15);
  EXPECT_EQ(PatternOf(lines->activePath.back()), nullptr);
}

// A dark puzzle stays dark: the white symbols fade with the anchor squares.
TEST_F(LinesCuesTest, SymbolsFadeWithTheDarkPuzzle) {
  SetSymbols(true);
  lines->SetInactiveState(true, false, 0);
  Tick();
  for (const AnchorPoint& a : lines->anchorPoints) EXPECT_EQ(SpriteOf(a)->color.a, 0.0f);
  lines->SetInactiveState(false, false, 0);
  Tick();
  for (const AnchorPoint& a : lines->anchorPoints) EXPECT_EQ(SpriteOf(a)->color.a, 1.0f);
}

// The failure flash shows a cross, the success flash a tick, each over the
// flash for 0.6 s of its 1 s; off, no mark is made.
TEST_F(LinesCuesTest, FlashesShowACrossOrATickForSixTenthsOfASecond) {
  EnterLines();
  Draw(linestest::LINE3);
  Draw({3, 7, 6, 5});
  Draw({14, 10, 9});  // all linked, cells 11 and 15 empty: the failure flash
  ASSERT_TRUE(lines->resetPending());
  EXPECT_EQ(lines->flashMark(), nullptr) << "off: no mark";
  Seconds(1.2f);
  SetSymbols(true);
  Draw(linestest::LINE3);
  Draw({3, 7, 6, 5});
  Draw({14, 10, 9});
  UIImage* mark = lines->flashMark();
  ASSERT_TRUE(Shown(mark));
  EXPECT_EQ(mark->sprite, cues::MarkSprite(false));
  EXPECT_GT(mark->transform().GetSiblingIndex(), lines->completionEffect.Get()->transform().GetSiblingIndex());
  Seconds(0.5f);
  EXPECT_TRUE(Shown(mark));
  Seconds(0.15f);
  EXPECT_FALSE(Shown(mark));
  EXPECT_TRUE(lines->completionEffect.Get()->enabled()) << "the flash goes on to its second";
  Seconds(0.6f);
  Draw(linestest::LINE3);
  Draw(LINE1);
  Draw(LINE2);  // solved: the success flash 1 s later
  Seconds(1.05f);
  ASSERT_TRUE(Shown(mark));
  EXPECT_EQ(mark->sprite, cues::MarkSprite(true));
  Seconds(0.6f);
  EXPECT_FALSE(Shown(mark));
}

// The buttons puzzle: a pressed stone shows its inset outline, an up one
// none; switched off, none; a restored puzzle shows the code's stones.
class ButtonCuesTest : public stonestest::StonesTest {
 protected:
  void LoadAndEnter() {
    LoadLevel("buttons_level.scene.json");
    p = Puzzle<PuzzleButtons>();
    ASSERT_NE(p, nullptr);
    Tick();
    EnterPuzzle(*p);
  }
  UIImage* OutlineOf(int id) { return CueUnder(p->buttons[size_t(id - 1)].myButton.Get() ? &p->buttons[size_t(id - 1)].myButton.Get()->gameObject() : nullptr, cues::OUTLINE_NAME); }
  PuzzleButtons* p = nullptr;
};

TEST_F(ButtonCuesTest, PressedStonesShowAnOutlineWhileTheOptionIsOn) {
  LoadAndEnter();
  p->StoneButtonPressed(2);
  Tick(20);
  EXPECT_EQ(OutlineOf(2), nullptr) << "off: nothing made";
  SetSymbols(true);
  Tick();
  ASSERT_TRUE(Shown(OutlineOf(2)));
  EXPECT_FALSE(Shown(OutlineOf(1)));
  EXPECT_FALSE(OutlineOf(2)->raycastTarget);
  EXPECT_EQ(OutlineOf(2)->sprite, cues::PressedSprite());
  auto* stone = dynamic_cast<RectTransform*>(&p->buttons[1].myButton.Get()->transform());
  EXPECT_GT(dynamic_cast<RectTransform&>(OutlineOf(2)->transform()).width(), stone->width()) << "around the stone";
  p->StoneButtonPressed(1);
  Tick();
  EXPECT_TRUE(Shown(OutlineOf(1))) << "shown with the press, as the stone starts to sink";
  p->StoneButtonPressed(2);  // raised again
  Tick(20);
  EXPECT_FALSE(Shown(OutlineOf(2)));
  SetSymbols(false);
  Tick();
  EXPECT_FALSE(Shown(OutlineOf(1)));
}

TEST_F(ButtonCuesTest, ARestoredPuzzleShowsTheCodesStonesOutlined) {
  LoadLevel("buttons_level.scene.json");
  p = Puzzle<PuzzleButtons>();
  ASSERT_NE(p, nullptr);
  SetSymbols(true);
  p->SetCompleted();
  Tick();
  for (size_t i = 0; i < p->buttons.size(); ++i)
    EXPECT_EQ(Shown(OutlineOf(int(i) + 1)), p->CodeAt(i)) << i;
}

}  // namespace
}  // namespace tv
