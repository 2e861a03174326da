// RectTransform maths and canvas scaling.
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Canvas.h"

namespace tv::test {
namespace {

// One placement under the 400x200 parent. UpperRightAnchor shows the sum: the anchor is at (200,
// 100), and the offset of -5 puts the pivot at (195, 95).
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 localXY;  // expected, in the parent's pivot-relative space
  // The span between the anchors plus sizeDelta: StretchWithInset gives 400 - 20 = 380 by 200 - 10
  // = 190, while coinciding anchors leave sizeDelta alone.
  Vector2 size;
};

// Parent: 400 x 200, pivot (0.5, 0.5), so its rect is x -200..200, y -100..100.
const std::vector<LayoutCase> kLayout = {
    {"CentredPoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40}, {10, 20}, {50, 40}},
    {"LowerLeftAnchorAndPivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 40}, {-195, -95}, {50, 40}},
    {"UpperRightAnchor", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 40}, {195, 95}, {50, 40}},
    {"FullStretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {400, 200}},
    {"StretchWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {0, 0}, {380, 190}},
    {"HorizontalStretchPivotLeft", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 0}, {0, 30}, {-200, 0}, {400, 30}},
    {"LeftHalf", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, 0}, {200, 200}},
};

// UIFixture supplies the GoogleTest base, so only the parameter interface is added.
class RectLayout : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, PlacesAndSizes) {
  const LayoutCase& c = GetParam();
  RectTransform& parent = RectTransform::Create("Parent", nullptr);
  parent.SetSizeDelta({400, 200});
  RectTransform& child = RectTransform::Create("Child", &parent);
  // Sets a depth that the later calls must leave alone. It comes first because a local position
  // also rewrites the anchored position.
  child.SetLocalPosition({0, 0, -3});
  child.SetAnchorMin(c.anchorMin);
  child.SetAnchorMax(c.anchorMax);
  child.SetPivot(c.pivot);
  child.SetSizeDelta(c.sizeDelta);
  child.SetAnchoredPosition(c.anchoredPosition);
  EXPECT_NEAR(child.localPosition().x, c.localXY.x, 1e-4f);
  EXPECT_NEAR(child.localPosition().y, c.localXY.y, 1e-4f);
  EXPECT_FLOAT_EQ(child.localPosition().z, -3);  // the anchored position keeps z
  EXPECT_NEAR(child.width(), c.size.x, 1e-4f);
  EXPECT_NEAR(child.height(), c.size.y, 1e-4f);
  // rect() is relative to the element's own pivot, so a 50 wide element with pivot 0.5 starts at
  // -25.
  EXPECT_NEAR(child.rect().x, -c.pivot.x * c.size.x, 1e-4f);

  // The parent growing keeps the anchored position and moves the child with its anchors.
  parent.SetSizeDelta({800, 400});
  EXPECT_FLOAT_EQ(child.anchoredPosition().x, c.anchoredPosition.x);
  // The point between the two anchors picked by the pivot, in a parent that now spans -400..400 by
  // -200..200. For LeftHalf x is -400 + 800 * (0 + 0.5 * 0.5) = -200, where it was -100 before.
  const Vector2 anchorPoint{-400 + 800 * (c.anchorMin.x + (c.anchorMax.x - c.anchorMin.x) * c.pivot.x),
                            -200 + 400 * (c.anchorMin.y + (c.anchorMax.y - c.anchorMin.y) * c.pivot.y)};
  EXPECT_NEAR(child.localPosition().x, anchorPoint.x + c.anchoredPosition.x, 1e-3f);
  EXPECT_NEAR(child.localPosition().y, anchorPoint.y + c.anchoredPosition.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, RectLayout, ::testing::ValuesIn(kLayout),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, OffsetsMoveOneEdgeEach) {
  RectTransform& parent = RectTransform::Create("Parent", nullptr);
  parent.SetSizeDelta({400, 200});
  RectTransform& cell = RectTransform::Create("CELL_4", &parent);
  // A square of side s centred on its anchor, built from offsets.
  const float s = 60;
  // Offsets are the distances of the lower-left and upper-right corners from the anchors. With
  // both anchors in one point the width is their difference, 30 - (-30) = 60.
  cell.SetOffsetMin({-s / 2, -s / 2});
  cell.SetOffsetMax({s / 2, s / 2});
  EXPECT_FLOAT_EQ(cell.width(), s);
  EXPECT_FLOAT_EQ(cell.height(), s);
  EXPECT_FLOAT_EQ(cell.anchoredPosition().x, 0);
  // Only the right edge moves: the width becomes 40 - (-30) = 70 and offsetMin must stay at -30.
  cell.SetOffsetMax({s / 2 + 10, s / 2});
  EXPECT_FLOAT_EQ(cell.width(), s + 10);
  EXPECT_FLOAT_EQ(cell.offsetMin().x, -s / 2);
  EXPECT_FLOAT_EQ(cell.offsetMax().x, s / 2 + 10);
}

TEST_F(UIFixture, SettingTheLocalPositionUpdatesTheAnchoredPosition) {
  RectTransform& parent = RectTransform::Create("Parent", nullptr);
  parent.SetSizeDelta({400, 200});
  RectTransform& child = RectTransform::Create("Child", &parent);
  child.SetAnchorMin({0, 0});
  child.SetAnchorMax({0, 0});
  child.SetLocalPosition({-150, -50, 2});
  // The anchor is the parent's lower-left corner at (-200, -100), so -150 + 200 = 50 and -50 + 100
  // = 50.
  EXPECT_FLOAT_EQ(child.anchoredPosition().x, 50);
  EXPECT_FLOAT_EQ(child.anchoredPosition().y, 50);
  // A parent move does not count as a change of the child's own position.
  parent.SetLocalPosition({30, 30, 0});
  EXPECT_FLOAT_EQ(child.anchoredPosition().x, 50);
}

struct ScaleCase {
  const char* name;
  int w, h;
  // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
  float match;
  // The blend is geometric. For 720x1280 the ratios are 0.5625 and 1.7778, and halfway they give
  // sqrt(0.5625 * 1.7778) = 1, where a plain average would give about 1.17.
  float scale;
};

// Reference 1280 x 720.
const std::vector<ScaleCase> kScale = {
    {"SameSize", 1280, 720, 0, 1},
    {"DoubleLandscape", 2560, 1440, 0, 2},
    {"PortraitFollowsWidth", 720, 1280, 0, 0.5625f},
    {"PortraitFollowsHeight", 720, 1280, 1, 1.7777778f},
    {"PortraitHalfway", 720, 1280, 0.5f, 1.0f},
    {"WideLandscapeFollowsHeight", 2400, 1080, 1, 1.5f},
};

class CanvasScaling : public UIFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, SizesTheRootRectToTheScreen) {
  const ScaleCase& c = GetParam();
  Input::SetScreenSize(c.w, c.h);
  RectTransform& root = RectTransform::Create("Canvas", nullptr);
  Canvas& canvas = root.gameObject().AddComponent<Canvas>();
  canvas.matchWidthOrHeight = c.match;
  RectTransform& corner = RectTransform::Create("Corner", &root);
  // Anchors and pivot all at (1,1) put the element's local origin exactly on the upper-right
  // corner of the canvas.
  corner.SetAnchorMin({1, 1});
  corner.SetAnchorMax({1, 1});
  corner.SetPivot({1, 1});
  corner.SetSizeDelta({100, 50});
  // The scale factor and the root size are read only after a frame has applied the screen size and
  // match value.
  Frame();
  EXPECT_NEAR(canvas.currentScaleFactor(), c.scale, 1e-4f);
  // The root is measured in canvas units, so multiplying by the scale must give the screen: at
  // 720x1280 with match 0 it is 1280 wide, and 1280 * 0.5625 = 720.
  EXPECT_NEAR(root.width() * c.scale, float(c.w), 1e-2f);
  EXPECT_NEAR(root.height() * c.scale, float(c.h), 1e-2f);
  // The upper-right corner element ends at the screen's upper-right pixel.
  Vector2 screen;
  ASSERT_TRUE(ui->events().LocalToScreenPoint(corner, Vector2{0, 0}, screen));
  EXPECT_NEAR(screen.x, float(c.w), 1e-2f);
  EXPECT_NEAR(screen.y, float(c.h), 1e-2f);
  // The opposite corner of the 100x50 element. At scale 2 on a 2560 wide screen it lands at x =
  // 2560 - 200 = 2360, which checks the scale and not just the origin.
  ASSERT_TRUE(ui->events().LocalToScreenPoint(corner, Vector2{-100, -50}, screen));
  EXPECT_NEAR(screen.x, float(c.w) - 100 * c.scale, 1e-2f);
  EXPECT_NEAR(screen.y, float(c.h) - 50 * c.scale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScaling, ::testing::ValuesIn(kScale),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, SceneValuesApplyWhenTheCanvasComesUp) {
  Load("routing.scene.json");
  // Button: anchoredPosition (-150, 0) in a 600 x 400 panel.
  const Transform& button = Find("Canvas/Panel/Button")->transform();
  EXPECT_FLOAT_EQ(button.localPosition().x, -150);
  // transform() yields the base type, so the cast also checks that the loader created a
  // RectTransform.
  auto* label = dynamic_cast<RectTransform*>(&Find("Canvas/Panel/Button/Label")->transform());
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->width(), 200);
  EXPECT_FLOAT_EQ(label->height(), 100);
}

TEST_F(UIFixture, InstantiateKeepsTheRectOfTheCopy) {
  Load("routing.scene.json");
  // The copy goes under the same parent as the source, so equal anchored values mean an equal
  // place.
  GameObject* copy = Instantiate(*Find("Canvas/Panel/Button"), &Find("Canvas/Panel")->transform());
  ASSERT_NE(copy, nullptr);
  // Fails with null if copying produced a plain Transform, which would have no anchors or size to
  // compare.
  auto* rt = dynamic_cast<RectTransform*>(&copy->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -150);
  EXPECT_FLOAT_EQ(rt->width(), 200);
}

}  // namespace
}  // namespace tv::test

