/*
 * Checks that MeshColorLerp blends one material property over time on the renderer's own copy of a
 * material. The fixture gives two renderers the same shared material, so a write that reached the
 * shared one would show on the neighbour as well. Tests ask for a direction with LerpColor, tick
 * quarter-second frames of a one-second blend and read the colour back through the renderer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GuiTestUtil.h"
#include "gui/MeshColorLerp.h"
#include "platform/graphics/MeshRenderer.h"

using namespace tv;
using tv::test::GuiTest;

namespace {

constexpr Color kFrom{0, 0, 0, 1};
constexpr Color kTo{1, 0.5f, 0, 1};

class ColorLerpTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    shared = std::make_shared<Material>("shared");
    shared->SetColor("_Emission", kFrom);
    renderer = &world.CreateObject("handle").AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(0, shared);
    neighbour = &world.CreateObject("neighbour").AddComponent<MeshRenderer>();
    // The second user of the material is never given to the lerp, so its colour must not change.
    neighbour->SetSharedMaterial(0, shared);
    lerp = &world.CreateObject("lerp").AddComponent<MeshColorLerp>();
    lerp->_renderer = renderer;
    lerp->_materialProperty = "_Emission";
    lerp->_from = kFrom;
    lerp->_to = kTo;
    lerp->_duration = 1;
  }
  Color Current() const { return renderer->GetColor(0, "_Emission"); }

  std::shared_ptr<Material> shared;
  MeshRenderer* renderer = nullptr;
  MeshRenderer* neighbour = nullptr;
  MeshColorLerp* lerp = nullptr;
};

void ExpectColor(Color actual, Color expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

TEST_F(ColorLerpTest, BlendsTheOwnCopyOnly) {
  lerp->LerpColor(true);
  // Green goes 0.125 a frame, a quarter of 0.5. The target is listed twice because a further frame
  // after the end must hold it and not run past.
  std::vector<Color> expected{{0.25f, 0.125f, 0, 1}, {0.5f, 0.25f, 0, 1}, {0.75f, 0.375f, 0, 1}, kTo, kTo};
  for (const Color& c : expected) {
    world.Tick(0.25f);
    ExpectColor(Current(), c, "own copy");
  }
  EXPECT_TRUE(renderer->HasOwnMaterial(0));
  ExpectColor(shared->GetColor("_Emission"), kFrom, "shared material");
  ExpectColor(neighbour->GetColor(0, "_Emission"), kFrom, "renderer sharing the material");
}

TEST_F(ColorLerpTest, TurnsBackFromTheHalfBlendedColourOverAFullDuration) {
  lerp->LerpColor(true);
  Frames(2, 0.25f);
  lerp->LerpColor(false);
  // Turning round takes the colour reached so far as the new start. From red 0.5 a full second
  // takes it down by 0.125 a frame, so the way back needs four frames although the way there had
  // used only two.
  ExpectColor(lerp->startColor(), {0.5f, 0.25f, 0, 1}, "start of the way back");
  std::vector<Color> expected{{0.375f, 0.1875f, 0, 1}, {0.25f, 0.125f, 0, 1}, {0.125f, 0.0625f, 0, 1}, kFrom};
  for (const Color& c : expected) {
    world.Tick(0.25f);
    ExpectColor(Current(), c, "way back");
  }
}

TEST_F(ColorLerpTest, NeverAskedLeavesTheMaterialAlone) {
  Frames(5, 0.25f);
  // A timer of 1 means finished, so a lerp that was never asked has nothing to do and makes no
  // material copy.
  EXPECT_FLOAT_EQ(lerp->timer(), 1);
  EXPECT_FALSE(renderer->HasOwnMaterial(0));
}

TEST_F(ColorLerpTest, ZeroDurationSetsTheTargetOnTheFirstFrame) {
  lerp->_duration = 0;
  lerp->LerpColor(true);
  world.Tick(0.25f);
  ExpectColor(Current(), kTo, "after one frame");
  // With no duration to divide by, the progress still has to count as finished after one frame.
  EXPECT_GE(lerp->timer(), 1);
}

class BadMaterialIndex : public ColorLerpTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadMaterialIndex, LogsOnceAndDoesNothing) {
  lerp->_materialIndex = GetParam();
  lerp->LerpColor(true);
  Frames(3, 0.25f);
  // A second request with the same bad index must neither log again nor write anything.
  lerp->LerpColor(false);
  Frames(3, 0.25f);
  EXPECT_EQ(LinesContaining("MeshColorLerp"), 1);
  EXPECT_FALSE(renderer->HasOwnMaterial(0));
  ExpectColor(Current(), kFrom, "unchanged");
}

// The renderer has a single material at index 0, so these are below the range, just past it and
// far past it.
INSTANTIATE_TEST_SUITE_P(Cases, BadMaterialIndex, ::testing::Values(-1, 1, 7));

TEST_F(ColorLerpTest, LostRendererLogsOnce) {
  lerp->LerpColor(true);
  world.Destroy(renderer->gameObject());
  Frames(3, 0.25f);
  // Asking again after the loss must stay silent, so the total remains one line.
  lerp->LerpColor(true);
  Frames(2, 0.25f);
  EXPECT_EQ(LinesContaining("MeshColorLerp"), 1);
}

}  // namespace
