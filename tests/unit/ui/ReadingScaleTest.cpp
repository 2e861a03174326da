// The reading scale every Text draws at, and a placement per orientation.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tv::test {
namespace {

// Checks how one static text scale changes the size labels are drawn at, and how a column switches
// between its landscape and portrait placements. The scale tests build labels on a shared canvas,
// set the scale, run a frame so the text rebuilds, and then compare the drawn size with the
// authored one. The scale belongs to Text and not to the world, so it would leak into later tests
// without the reset in TearDown. The orientation tests need only the plain UI fixture and steer
// the layout through the screen size.
class ReadingScale : public UIFixture {
 protected:
  void TearDown() override {
    Text::SetReadingScale(1.0f);
    // A capture vector is local to its test body and already destroyed here, so the log must let
    // go of it before the base teardown runs code that may log.
    log::SetCapture(nullptr);
    UIFixture::TearDown();
  }
  // The first call makes the canvas and later calls reuse it. The counter keeps the names distinct
  // (Label1, Label2), and the fixed font size of 30 is what the expected drawn sizes are computed
  // from.
  Text& MakeLabel(const std::string& text, Vector2 size, bool wrap) {
    if (!_canvas) {
      _canvas = &RectTransform::Create("Canvas", nullptr);
      _canvas->gameObject().AddComponent<Canvas>();
    }
    RectTransform& rt = RectTransform::Create("Label" + std::to_string(++_made), _canvas);
    rt.SetSizeDelta(size);
    Text& t = rt.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = 30;
    t.wrap = wrap;
    return t;
  }

 private:
  RectTransform* _canvas = nullptr;
  int _made = 0;
};

struct FitCase {
  const char* name;
  Vector2 rect;
  bool wrap;
  float scale;
  // The drawn size relative to fontSize: exactly, or (fits) between 1 and scale.
  enum { Exact, Shrunk, Authored } expect;
  // Read for Exact rows alone; the other rows pass 0.
  float exact;
};

class ReadingScaleFits : public ReadingScale, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ReadingScaleFits, TheTextGrowsAsFarAsItsRectHolds) {
  const FitCase& c = GetParam();
  Text& text = MakeLabel("Forgiving drawing", c.rect, c.wrap);
  Text::SetReadingScale(c.scale);
  Frame();
  // Dividing by the authored size gives the scale really applied: 45 drawn for 30 authored is 1.5.
  const float drawn = text.drawnSize() / text.fontSize;
  switch (c.expect) {
    case FitCase::Exact: EXPECT_FLOAT_EQ(drawn, c.exact); break;
    // The fitted size depends on the font's metrics, so only a range is checked. With 42 units of
    // height, for example, the full scale would need a 45-unit font, so the result must stop
    // somewhere between 1 and 1.5.
    case FitCase::Shrunk:
      EXPECT_GT(drawn, 1.0f);
      EXPECT_LT(drawn, c.scale);
      break;
    case FitCase::Authored: EXPECT_FLOAT_EQ(drawn, 1.0f); break;
  }
  // Authored rows are left out because their text overflows its rect on purpose. The others must
  // fit, with half a unit of tolerance.
  if (c.expect != FitCase::Authored) {
    EXPECT_LE(text.layout().width, c.rect.x + 0.5f);
    EXPECT_LE(text.layout().height, c.rect.y + 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadingScaleFits,
    ::testing::Values(FitCase{"RoomyRectTakesTheWholeScale", {1000, 200}, false, 1.5f, FitCase::Exact, 1.5f},
                      FitCase{"AuthoredSizeAtScaleOne", {1000, 200}, false, 1.0f, FitCase::Exact, 1.0f},
                      FitCase{"BelowOneShrinksEvenWhenRoomy", {1000, 200}, false, 0.8f, FitCase::Exact, 0.8f},
                      FitCase{"TooNarrowForTheWholeScaleGrowsPartly", {330, 200}, false, 1.5f, FitCase::Shrunk, 0},
                      FitCase{"TooLowForTheWholeScaleGrowsPartly", {1000, 42}, false, 1.5f, FitCase::Shrunk, 0},
                      FitCase{"WrappedTextStopsGrowingAtTheRectsHeight", {200, 80}, true, 1.5f, FitCase::Shrunk, 0},
                      // Overflowing as authored: never drawn below the authored size.
                      FitCase{"OverflowingAsAuthoredStaysAuthored", {60, 20}, false, 1.5f, FitCase::Authored, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadingScale, AChangeRebuildsEveryTextOnceAndBadValuesAreRefused) {
  Text& a = MakeLabel("Look", {400, 100}, false);
  Text& b = MakeLabel("Sound", {400, 100}, false);
  Frame();
  const auto builtA = a.buildCount(), builtB = b.buildCount();
  Text::SetReadingScale(1.25f);
  // The second frame proves that the rebuild happens once per change and not on every frame.
  Frame();
  Frame();
  EXPECT_EQ(a.buildCount(), builtA + 1);
  EXPECT_EQ(b.buildCount(), builtB + 1);
  EXPECT_FLOAT_EQ(a.drawnSize(), 30.0f * 1.25f);
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), 0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
    // Starting from 1.25 each time shows that a bad value falls back to 1 instead of keeping the
    // previous scale.
    Text::SetReadingScale(1.25f);
    Text::SetReadingScale(bad);
    EXPECT_FLOAT_EQ(Text::readingScale(), 1.0f) << bad;
  }
  // One line for each of the four bad values, and none for the valid 1.25 set in between.
  EXPECT_EQ(lines.size(), 4u);
}

// --- OrientationLayout --------------------------------------------------------------

TEST_F(UIFixture, OrientationLayoutPlacesForTheScreenAndFollowsATurn) {
  Input::SetScreenSize(1280, 720);
  RectTransform& root = RectTransform::Create("Canvas", nullptr);
  root.gameObject().AddComponent<Canvas>();
  RectTransform& column = RectTransform::Create("Column", &root);
  OrientationLayout& layout = column.gameObject().AddComponent<OrientationLayout>();
  layout.landscape = {{0.5f, 1}, {1, 1}, {0, 1}, {12, -100}, {-36, 316}};
  layout.portrait = {{0, 1}, {1, 1}, {0, 1}, {24, -540}, {-48, 316}};
  // Places the column at once; the checks below run before any frame.
  layout.Apply();
  EXPECT_EQ(column.anchorMin().x, 0.5f);
  EXPECT_EQ(column.anchoredPosition().y, -100.0f);
  Input::SetScreenSize(720, 1280);
  // Nothing calls Apply after the turn: the frame itself has to notice the new screen size.
  Frame();
  EXPECT_EQ(column.anchorMin().x, 0.0f);
  EXPECT_EQ(column.anchoredPosition().x, 24.0f);
  EXPECT_EQ(column.anchoredPosition().y, -540.0f);
  EXPECT_EQ(column.sizeDelta().x, -48.0f);
  // A square screen reads as landscape.
  Input::SetScreenSize(800, 800);
  Frame();
  EXPECT_EQ(column.anchorMin().x, 0.5f);
  EXPECT_EQ(column.sizeDelta().x, -36.0f);
}

TEST_F(UIFixture, OrientationLayoutWithoutARectSaysSoOnce) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  // An object created directly in the world has no RectTransform, unlike those made by
  // RectTransform::Create.
  GameObject& plain = world.CreateObject("Plain");
  OrientationLayout& layout = plain.AddComponent<OrientationLayout>();
  layout.Apply();
  layout.Apply();
  Frame();
  log::SetCapture(nullptr);
  int count = 0;
  // Adds 1 per matching line, so unrelated log output does not disturb the count.
  for (const std::string& l : lines) count += l.find("has no RectTransform") != std::string::npos;
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace tv::test
