// The tutorial's hints in the shipped menu HUD on a phone held either way:
// text of at least 3 mm, every hint wholly on screen, and none in the way of
// the control it teaches (the move hint beside the joystick, the look hint
// letting touches through to the look pad), measured with the phone's
// millimetre conversion on the laid-out screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialWorld.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/Text.h"

using namespace tv;
using namespace tv::tutorialtest;

namespace {

struct Orientation {
  const char* name;
  int width, height;
};

class TutorialHintsLayout : public TutorialWorld, public ::testing::WithParamInterface<Orientation> {
 protected:
  void Hold() {
    Screen::SetSize(GetParam().width, GetParam().height);
    Input::SetScreenSize(GetParam().width, GetParam().height);
    Tick();
  }
  float MmPerPixel() const {
    return PhoneSize::UnitsToMillimetres(1.0f, float(GetParam().width), float(GetParam().height));
  }
  UIRect OnScreen(GameObject& o) {
    auto* rect = dynamic_cast<RectTransform*>(&o.transform());
    EXPECT_NE(rect, nullptr) << o.name;
    if (!rect) return {};
    const UIRect local = rect->rect();
    Vector2 a, b;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMin(), local.yMin()}, a)) << o.name;
    EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMax(), local.yMax()}, b)) << o.name;
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  void ExpectOnScreen(GameObject& o) {
    const UIRect r = OnScreen(o);
    SCOPED_TRACE(o.name);
    EXPECT_GE(r.xMin(), 0.0f);
    EXPECT_GE(r.yMin(), 0.0f);
    EXPECT_LE(r.xMax(), float(GetParam().width));
    EXPECT_LE(r.yMax(), float(GetParam().height));
  }
  // Every text of the hint readable, and nothing of it a raycast target.
  void ExpectReadableAndTransparentToTouches(GameObject& hint) {
    int texts = 0;
    for (Text* text : hint.transform().GetComponentsInChildren<Text>(true)) {
      ++texts;
      const float scale = OnScreen(text->gameObject()).height / dynamic_cast<RectTransform&>(text->transform()).rect().height;
      EXPECT_GE(text->fontSize * scale * MmPerPixel(), PhoneSize::MIN_TEXT_MM) << text->gameObject().name;
    }
    EXPECT_GT(texts, 0) << hint.name << " says what to do";
    for (Graphic* g : hint.transform().GetComponentsInChildren<Graphic>(true))
      EXPECT_FALSE(g->raycastTarget) << g->gameObject().name << " would take the control's touches";
  }
  // A larger reading size grows each text of the hint only as far as its rect
  // holds; a glyph drawn past its rect as authored (the arrow) is not grown at all.
  void ExpectTextsFit(GameObject& hint) {
    for (Text* text : hint.transform().GetComponentsInChildren<Text>(true)) {
      SCOPED_TRACE(text->gameObject().name);
      const UIRect local = dynamic_cast<RectTransform&>(text->transform()).rect();
      EXPECT_GE(text->drawnSize(), text->fontSize);
      if (text->layout().width > local.width + 1.0f || text->layout().height > local.height + 1.0f) {
        EXPECT_FLOAT_EQ(text->drawnSize(), text->fontSize);
      }
    }
  }
  static bool Overlap(const UIRect& a, const UIRect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  }
  // Each part of the hint except the finger (which shows the gesture on the control itself).
  std::vector<GameObject*> PanelParts(GameObject& hint) {
    std::vector<GameObject*> parts{&hint};
    for (Transform* child : hint.transform().children())
      if (child->gameObject().name.find("Finger") == std::string::npos) parts.push_back(&child->gameObject());
    return parts;
  }
  std::string HitAt(Vector2 at) {
    const UIRaycastHit hit = EventSystem::Current()->Raycast(at);
    return hit.graphic ? hit.graphic->gameObject().name : "";
  }
};

TEST_P(TutorialHintsLayout, EachHintIsReadableOnScreenAndKeepsClearOfItsControl) {
  StartTutorial(0);
  Hold();
  TutorialManager& m = *Manager();
  GameObject& joystick = Gui()->moveJoy->gameObject();
  GameObject& pause = *Gui()->pauseButton.Get();

  Seconds(1.0f);
  ASSERT_TRUE(Shown(m._howToStepGO));
  ExpectOnScreen(*m._howToStepGO);
  ExpectReadableAndTransparentToTouches(*m._howToStepGO);
  EXPECT_FALSE(Overlap(OnScreen(*m._howToStepGO), OnScreen(pause))) << "clear of the pause button's place";
  EXPECT_FALSE(Overlap(OnScreen(*m._howToStepGO), OnScreen(joystick)));

  Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS);
  ASSERT_TRUE(Shown(m._lookStepGO));
  ExpectOnScreen(*m._lookStepGO);
  ExpectReadableAndTransparentToTouches(*m._lookStepGO);
  EXPECT_FALSE(Overlap(OnScreen(*m._lookStepGO), OnScreen(pause)));
  EXPECT_FALSE(Overlap(OnScreen(*m._lookStepGO), OnScreen(joystick)));
  // Touches on the hint and on its finger reach the look pad under them, and drive it.
  const Vector2 onHint = OnScreen(*m._lookStepGO).center();
  EXPECT_EQ(HitAt(onHint), Gui()->lookPad->gameObject().name);
  EXPECT_EQ(HitAt(OnScreen(m._lookFingerAlpha->gameObject()).center()), Gui()->lookPad->gameObject().name);
  Input::InjectTouch(3, TouchPhase::Began, onHint);
  Tick();
  Input::InjectTouch(3, TouchPhase::Moved, onHint + Vector2{40, 0});
  Tick();
  EXPECT_TRUE(Gui()->lookPad->isHeld());
  EXPECT_GT(m.lookProgress(), 0.0f);
  Input::InjectTouch(3, TouchPhase::Ended, onHint + Vector2{40, 0});
  Tick();

  LookUntilDone();
  Seconds(TutorialManager::HINT_OUT_SECONDS + TutorialManager::HINT_SETTLE_SECONDS + 0.1f);
  ASSERT_TRUE(Shown(m._moveStepGO));
  ExpectOnScreen(*m._moveStepGO);
  ExpectReadableAndTransparentToTouches(*m._moveStepGO);
  const UIRect stick = OnScreen(joystick);
  for (GameObject* part : PanelParts(*m._moveStepGO))
    EXPECT_FALSE(Overlap(OnScreen(*part), stick)) << part->name << " covers the joystick";
  EXPECT_FALSE(Overlap(OnScreen(*m._moveStepGO), OnScreen(pause)));
  // The finger is drawn on the joystick but the stick still takes the touch.
  const UIRect finger = OnScreen(m._moveFingerAlpha->gameObject());
  EXPECT_TRUE(stick.Contains(finger.center())) << "the finger shows the gesture on the stick";
  EXPECT_EQ(HitAt(stick.center()), joystick.name);
  // Hints and bars stay big enough to see: at least the 9 mm of a touch target across.
  EXPECT_GE(OnScreen(*m._moveStepGO).width * MmPerPixel(), PhoneSize::MIN_TOUCH_MM);
  EXPECT_GE(OnScreen(m._moveFillBar->gameObject()).width * MmPerPixel(), PhoneSize::MIN_TOUCH_MM);
}

TEST_P(TutorialHintsLayout, AtTheLargestTextSizeEveryHintsTextFitsItsPlace) {
  struct Restore {
    ~Restore() { Text::SetReadingScale(1.0f); }
  } restore;
  StartTutorial(0);
  Text::SetReadingScale(1.5f);
  Hold();
  TutorialManager& m = *Manager();
  Seconds(1.0f);
  ASSERT_TRUE(Shown(m._howToStepGO));
  ExpectOnScreen(*m._howToStepGO);
  ExpectTextsFit(*m._howToStepGO);
  Transform* caption = m._howToStepGO->transform().Find("HowToLook");
  ASSERT_NE(caption, nullptr);
  const Text* captionText = caption->gameObject().GetComponent<Text>();
  ASSERT_NE(captionText, nullptr);
  EXPECT_GT(captionText->drawnSize(), captionText->fontSize) << "the caption has room to grow";
  ExpectReadableAndTransparentToTouches(*m._howToStepGO);
  Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS);
  ASSERT_TRUE(Shown(m._lookStepGO));
  ExpectOnScreen(*m._lookStepGO);
  ExpectTextsFit(*m._lookStepGO);
  LookUntilDone();
  Seconds(TutorialManager::HINT_OUT_SECONDS + TutorialManager::HINT_SETTLE_SECONDS + 0.1f);
  ASSERT_TRUE(Shown(m._moveStepGO));
  ExpectOnScreen(*m._moveStepGO);
  ExpectTextsFit(*m._moveStepGO);
}

INSTANTIATE_TEST_SUITE_P(Phones, TutorialHintsLayout,
                         ::testing::Values(Orientation{"Landscape", 1280, 720}, Orientation{"Portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
