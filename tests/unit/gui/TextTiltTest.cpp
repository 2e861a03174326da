/*
 * Checks that TextTilt shifts the vertices above the pivot line sideways and leaves the rest
 * alone. One group of tests calls ModifyMesh directly on a hand-made vertex list; the other builds
 * a real Text, so the effect has to be picked up during UpdateGeometry. The second group compares
 * a plain build with later builds of the same text, vertex by vertex, which needs the order and
 * number of vertices to stay the same.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "gui/TextTilt.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIResources.h"

using namespace tv;
using tv::test::GuiTest;

namespace {

struct TiltCase {
  const char* name;
  float tilt;
};

class TiltStream : public GuiTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltStream, MovesOnlyVerticesAboveThePivotLine) {
  const float tilt = GetParam().tilt;
  RectTransform& rect = MakeRect("label");
  rect.gameObject().AddComponent<Text>();
  TextTilt& fx = rect.gameObject().AddComponent<TextTilt>();
  fx.tiltAmount = tilt;
  std::vector<UIVertex> tris(6);
  // Heights lie on both sides of zero and on it. Only 3, 0.001 and 10 are above; 0 itself counts
  // as below and stays.
  const float ys[6] = {-2, 0, 3, 0.001f, -0.001f, 10};
  for (int i = 0; i < 6; ++i) tris[i].position = {float(i), ys[i], 0.5f};
  fx.ModifyMesh(tris);
  ASSERT_EQ(tris.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // The shift is the whole tilt whatever the height: with a tilt of 6 the vertex at height 0.001
    // moves from x 3 to 9, and the one at height 10 from 5 to 11.
    const float expectedX = float(i) + (ys[i] > 0 ? tilt : 0.0f);
    EXPECT_FLOAT_EQ(tris[i].position.x, expectedX) << "vertex " << i;
    EXPECT_FLOAT_EQ(tris[i].position.y, ys[i]);
    EXPECT_FLOAT_EQ(tris[i].position.z, 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TiltStream,
                         ::testing::Values(TiltCase{"Zero", 0}, TiltCase{"Right", 6}, TiltCase{"Left", -3.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

class TiltedText : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RectTransform& rect = MakeRect("label");
    rect.SetSizeDelta({400, 100});
    text = &rect.gameObject().AddComponent<Text>();
    text->text = "Tilt";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
  }
  // Returns a copy of the quads, so a mesh kept by a test is not changed by the next build.
  std::vector<UIVertex> Build() {
    text->UpdateGeometry(resources);
    return text->quads();
  }
  Text* text = nullptr;
  UIResources resources{nullptr, tv::test::kAssets};
};

TEST_F(TiltedText, RebuildsTheTextMeshThroughTheHook) {
  const std::vector<UIVertex> plain = Build();
  ASSERT_FALSE(plain.empty());
  TextTilt& fx = text->gameObject().AddComponent<TextTilt>();
  fx.SetTiltAmount(8);
  const std::vector<UIVertex> tilted = Build();
  ASSERT_EQ(tilted.size(), plain.size());
  // Counts the vertices above the pivot. If none or all were above, the loop would pass without
  // testing both branches.
  int raised = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    const bool above = plain[i].position.y > 0;
    raised += above;
    EXPECT_FLOAT_EQ(tilted[i].position.x, plain[i].position.x + (above ? 8.0f : 0.0f)) << "vertex " << i;
    EXPECT_FLOAT_EQ(tilted[i].position.y, plain[i].position.y);
  }
  EXPECT_GT(raised, 0);
  EXPECT_LT(raised, int(plain.size())) << "centred text has vertices on both sides of the pivot";

  // A disabled effect must drop out of the next build, which brings the plain positions back.
  fx.SetEnabled(false);
  const std::vector<UIVertex> disabled = Build();
  ASSERT_EQ(disabled.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_FLOAT_EQ(disabled[i].position.x, plain[i].position.x);
}

TEST_F(TiltedText, ZeroTiltRebuildsUnchanged) {
  const std::vector<UIVertex> plain = Build();
  // The count shows that the mesh really was built again, so the comparison is not between two
  // reads of an old one.
  const auto builds = text->buildCount();
  text->gameObject().AddComponent<TextTilt>();
  const std::vector<UIVertex> again = Build();
  EXPECT_GT(text->buildCount(), builds);
  ASSERT_EQ(again.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(again[i].position.x, plain[i].position.x);
    EXPECT_FLOAT_EQ(again[i].position.y, plain[i].position.y);
  }
}

}  // namespace
