// The hint button and popup of the shipped menu HUD on a phone held either
// way: targets of at least 9 mm, text of at least 3 mm, everything on
// screen, taps through the real UI routing, and touches on the open popup
// kept from the look pad behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelTestUtil.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

// Both limits are taken from PhoneSize instead of being written out here, so a change there moves
// these checks with it.
constexpr float MIN_TARGET_MM = PhoneSize::MIN_TOUCH_MM;
constexpr float MIN_TEXT_MM = PhoneSize::MIN_TEXT_MM;

// The name becomes the test's suffix through the generator at the end of the file, so it must be
// unique and hold just letters, digits or underscores, as gtest demands.
struct Orientation {
  const char* name;
  int width, height;
};

// WithParamInterface is used in place of TestWithParam because LevelTest already brings the gtest
// base, and a second one would make the fixture ambiguous.
class HudPopup : public LevelTest, public ::testing::WithParamInterface<Orientation> {
 protected:
  // Screen and Input must be given the same size, since OnScreen yields pixels that Tap feeds back
  // as touch positions. Call it before measuring; the tick gives the UI a frame at the new size.
  void Hold(const Orientation& o) {
    Screen::SetSize(o.width, o.height);
    Input::SetScreenSize(o.width, o.height);
    Tick();
  }
  // Converts a length of one on the held screen, so that a pixel length times this factor is its
  // size in millimetres.
  float MmPerPixel() const {
    return PhoneSize::UnitsToMillimetres(1.0f, float(GetParam().width), float(GetParam().height));
  }

  // The element's rect on screen, in pixels (x, y lower-left).
  UIRect OnScreen(const std::string& path) {
    auto* rect = dynamic_cast<RectTransform*>(&Object(path)->transform());
    EXPECT_NE(rect, nullptr) << path;
    // Two opposite corners are mapped and subtracted, which describes an upright element, not a
    // rotated one. Corners at (100, 50) and (300, 120) give {100, 50, 200, 70}.
    const UIRect local = rect->rect();
    Vector2 a, b;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMin(), local.yMin()}, a)) << path;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMax(), local.yMax()}, b)) << path;
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  // Press and release fall in separate frames, so the routing sees a touch that begins and one
  // that ends. It uses finger 0; the drag test below uses finger 1 to stay apart from it.
  void Tap(Vector2 at) {
    Input::InjectTouch(0, TouchPhase::Began, at);
    Tick();
    Input::InjectTouch(0, TouchPhase::Ended, at);
    Tick();
  }
  // The hint button has to be interactable before a tap on it can open the popup, so every test
  // here calls this first. It returns void because ASSERT_TRUE needs that.
  void Offer() {
    WalkTo(IN_LOOK_VOLUME);
    Seconds(1.5f);
    ASSERT_TRUE(Interactable());
  }
};

TEST_P(HudPopup, TargetsAndTextAreLargeEnoughAndOnScreen) {
  StartInLevel();
  Hold(GetParam());
  Offer();
  Tap(OnScreen("Canvas/HUD/HintButton").center());
  Seconds(0.4f);
  ASSERT_TRUE(PopupShown());
  const float w = float(GetParam().width), h = float(GetParam().height);
  for (const char* target : {"Canvas/HUD/HintButton", "Canvas/HUD/HintPopup/Panel/Available/Yes",
                             "Canvas/HUD/HintPopup/Panel/Available/No", "Canvas/HUD/PauseButton"}) {
    const UIRect r = OnScreen(target);
    SCOPED_TRACE(target);
    EXPECT_GE(r.width * MmPerPixel(), MIN_TARGET_MM);
    EXPECT_GE(r.height * MmPerPixel(), MIN_TARGET_MM);
    EXPECT_GE(r.xMin(), 0.0f);
    EXPECT_GE(r.yMin(), 0.0f);
    EXPECT_LE(r.xMax(), w);
    EXPECT_LE(r.yMax(), h);
  }
  const UIRect yes = OnScreen("Canvas/HUD/HintPopup/Panel/Available/Yes");
  const UIRect no = OnScreen("Canvas/HUD/HintPopup/Panel/Available/No");
  // The least touch size turned into pixels, then a third of it: at 0.1 mm per pixel, 9 mm is 90
  // pixels and the gap must be at least 30.
  EXPECT_GE(no.xMin() - yes.xMax(), MIN_TARGET_MM / MmPerPixel() / 3) << "yes and no stay apart";
  const UIRect panel = OnScreen("Canvas/HUD/HintPopup/Panel");
  EXPECT_GE(panel.xMin(), 0.0f);
  EXPECT_LE(panel.xMax(), w);
  for (const char* path : {"Canvas/HUD/HintPopup/Panel/Available/Question",
                           "Canvas/HUD/HintPopup/Panel/Available/Yes/Label",
                           "Canvas/HUD/HintPopup/Panel/Available/No/Label"}) {
    Text* text = Find<Text>(path);
    ASSERT_NE(text, nullptr) << path;
    // Font size is in the element's local units, so it needs the pixels per unit. A rect 40 units
    // high drawn 80 pixels high gives 2, and a font size of 20 is then 40 pixels.
    const float scale = OnScreen(path).height / dynamic_cast<RectTransform&>(text->transform()).rect().height;
    EXPECT_GE(text->fontSize * scale * MmPerPixel(), MIN_TEXT_MM) << path;
  }
  EXPECT_EQ(Find<Text>("Canvas/HUD/HintPopup/Panel/Available/Question")->text, "Show a hint?");
}

TEST_P(HudPopup, AtTheLargestTextSizeThePopupsTextFitsItsPlace) {
  // The reading scale is static and would leak into later tests. A destructor puts it back even
  // when an ASSERT leaves the test early.
  struct Restore {
    ~Restore() { Text::SetReadingScale(1.0f); }
  } restore;
  StartInLevel();
  Text::SetReadingScale(1.5f);
  Hold(GetParam());
  Offer();
  Tap(OnScreen("Canvas/HUD/HintButton").center());
  Seconds(0.4f);
  ASSERT_TRUE(PopupShown());
  const UIRect panel = OnScreen("Canvas/HUD/HintPopup/Panel");
  for (const char* path : {"Canvas/HUD/HintPopup/Panel/Available/Question",
                           "Canvas/HUD/HintPopup/Panel/Available/Yes/Label",
                           "Canvas/HUD/HintPopup/Panel/Available/No/Label"}) {
    SCOPED_TRACE(path);
    Text* text = Find<Text>(path);
    ASSERT_NE(text, nullptr);
    const UIRect local = dynamic_cast<RectTransform&>(text->transform()).rect();
    // Without this the fit checks below could pass simply because the larger reading size had no
    // effect.
    EXPECT_GT(text->drawnSize(), text->fontSize) << "there is room to grow";
    EXPECT_LE(text->layout().width, local.width + 1.0f);
    EXPECT_LE(text->layout().height, local.height + 1.0f);
    const UIRect r = OnScreen(path);
    EXPECT_GE(r.xMin(), panel.xMin());
    EXPECT_LE(r.xMax(), panel.xMax());
  }
}

TEST_P(HudPopup, TapsOnTheRealControlsRunTheHintAndTheLookPadStaysStill) {
  StartInLevel();
  Hold(GetParam());
  Offer();
  Tap(OnScreen("Canvas/HUD/HintButton").center());
  Seconds(0.4f);
  ASSERT_TRUE(PopupShown());
  // A drag across the open popup, away from its controls, moves no look.
  const UIRect panel = OnScreen("Canvas/HUD/HintPopup/Panel");
  // The y axis points up, so this is 20 pixels in from the panel's top left corner. The drag then
  // runs right and down, ending 150 across and 50 below, where the touch is released.
  const Vector2 from{panel.xMin() + 20, panel.yMax() - 20};
  Input::InjectTouch(1, TouchPhase::Began, from);
  Tick();
  for (int i = 1; i <= 10; ++i) {
    Input::InjectTouch(1, TouchPhase::Moved, {from.x + 15.0f * i, from.y - 5.0f * i});
    Tick();
    EXPECT_FALSE(Gui()->lookPad->isHeld());
    EXPECT_EQ(Gui()->lookPad->lastDelta(), Vector2{});
  }
  Input::InjectTouch(1, TouchPhase::Ended, {from.x + 150, from.y - 50});
  Tick();
  // Also beside the panel: the popup covers the screen while it asks.
  const UIRaycastHit hit = EventSystem::Current()->Raycast({4, 4});
  ASSERT_NE(hit.graphic, nullptr);
  EXPECT_EQ(hit.graphic->gameObject().name, "HintPopup");

  Tap(OnScreen("Canvas/HUD/HintPopup/Panel/Available/No").center());
  Seconds(0.4f);
  EXPECT_FALSE(PopupShown());
  Tap(OnScreen("Canvas/HUD/HintButton").center());
  Seconds(0.4f);
  Tap(OnScreen("Canvas/HUD/HintPopup/Panel/Available/Yes").center());
  // No wait comes before this: the two frames inside Tap must be enough to start the look and
  // close the popup.
  EXPECT_TRUE(look->IsShowing());
  EXPECT_FALSE(PopupShown());
  // One click for each tap: hint button, No, hint button again, Yes. The drag with finger 1 must
  // add none.
  EXPECT_EQ(ClicksHeard(), 4);
}

INSTANTIATE_TEST_SUITE_P(Phones, HudPopup,
                         ::testing::Values(Orientation{"Landscape", 1280, 720}, Orientation{"Portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
