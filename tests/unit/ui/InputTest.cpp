// Input: window-event conversion, touch phases across frames, mouse as a
// touch, keys and axes.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace tv {
namespace {

// Input keeps its state in statics shared by the whole process, so it is reset on both sides of
// each test and nothing leaks into the next one.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // Events fed or injected become visible only here. The number rises with each call, so each one
  // counts as a new frame.
  void Frame() { Input::Update(++_frame); }
  std::int64_t _frame = 0;
};

// wx and wy are window coordinates with y pointing down; px and py are the expected drawable
// pixels with y pointing up.
struct ConversionCase {
  const char* name;
  DisplayMetrics metrics;
  float wx, wy;
  float px, py;
};

// In HighDpiDoubles the drawable is twice the window, so x = 100 * 2 = 200 and y = 1440 - 20 * 2 =
// 1400. Portrait has scale 1 and only flips: 1280 - 1000 = 280.
const std::vector<ConversionCase> kConversion = {
    {"TopLeftIsTopOfScreen", {1280, 720, 1280, 720}, 0, 0, 0, 720},
    {"BottomLeft", {1280, 720, 1280, 720}, 0, 720, 0, 0},
    {"Middle", {1280, 720, 1280, 720}, 640, 360, 640, 360},
    {"HighDpiDoubles", {1280, 720, 2560, 1440}, 100, 20, 200, 1400},
    {"Portrait", {720, 1280, 720, 1280}, 700, 1000, 700, 280},
};

class WindowConversion : public InputTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(WindowConversion, FingerEventsArriveInScreenPixelsYUp) {
  const ConversionCase& c = GetParam();
  WindowEvent e;
  e.type = WindowEventType::FingerDown;
  e.fingerId = 4;
  e.x = c.wx;
  e.y = c.wy;
  Input::Feed({e}, c.metrics);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, c.px);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, c.py);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  // Feed also takes over the screen size, from the drawable and not from the window.
  EXPECT_EQ(Input::screenWidth(), c.metrics.drawableWidth);
  EXPECT_EQ(Input::screenHeight(), c.metrics.drawableHeight);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowConversion, ::testing::ValuesIn(kConversion),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, PhasesMoveOnFromFrameToFrame) {
  Input::InjectTouch(1, TouchPhase::Began, {10, 10});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // No event arrives for the finger, so a held touch falls back to Stationary by itself.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectTouch(1, TouchPhase::Moved, {15, 10});
  // Two moves in one frame merge. The delta runs from the position of the last frame, (10, 10), to
  // the final one, giving (10, 3) and not just the last step of (5, 3).
  Input::InjectTouch(1, TouchPhase::Moved, {20, 13});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, 3);
  Input::InjectTouch(1, TouchPhase::Ended, {20, 13});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays readable for one frame, then it is removed.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpBetweenFramesAreSeenOnTwoFrames) {
  // Three events arrive before a single update, but a touch can show only one phase per frame. The
  // rest must wait in order, or a quick tap would be lost.
  Input::InjectTouch(2, TouchPhase::Began, {10, 10});
  Input::InjectTouch(2, TouchPhase::Ended, {12, 10});
  Input::InjectTouch(2, TouchPhase::Began, {50, 50});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 12);
  // The second press reuses finger id 2, so it may appear only after the end of the first was
  // visible for a frame.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 50);
}

TEST_F(InputTest, SeveralFingersKeepTheirIdsAndOrder) {
  Input::InjectTouch(7, TouchPhase::Began, {1, 1});
  Input::InjectTouch(3, TouchPhase::Began, {2, 2});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Touches are listed in the order of their presses, not sorted by id.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  Input::InjectTouch(7, TouchPhase::Ended, {1, 1});
  Input::InjectTouch(3, TouchPhase::Moved, {5, 2});
  Frame();
  EXPECT_EQ(Input::FindTouch(7)->phase, TouchPhase::Ended);
  EXPECT_EQ(Input::FindTouch(3)->phase, TouchPhase::Moved);
  // Finger 7 ended in the last frame and is dropped now, while finger 3 stays.
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::FindTouch(7), nullptr);
}

// A move or an end for an unknown finger must not create a touch.
TEST_F(InputTest, EventsWithoutAPressAreDropped) {
  Input::InjectTouch(9, TouchPhase::Moved, {1, 1});
  Input::InjectTouch(9, TouchPhase::Ended, {1, 1});
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a blank touch
}

TEST_F(InputTest, MouseLeftButtonIsTouchMinusOne) {
  DisplayMetrics m{800, 600, 800, 600};
  WindowEvent down;
  down.type = WindowEventType::MouseDown;
  down.button = 1;
  down.x = 100;
  down.y = 100;
  // Copies button and y, so the move differs only in type and x.
  WindowEvent move = down;
  move.type = WindowEventType::MouseMove;
  move.x = 110;
  Input::Feed({down}, m);
  Frame();
  ASSERT_NE(Input::FindTouch(Input::MOUSE_POINTER_ID), nullptr);
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // 600 - 100 = 500 after the flip to y up.
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 500);
  Input::Feed({move}, m);
  Frame();
  EXPECT_EQ(Input::FindTouch(-1)->phase, TouchPhase::Moved);
  // The pointer went from 100 to 110, so ten pixels read as 1.0 on this axis.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  // Turned off while the button is held; the release must still reach the button state.
  Input::mouseAsTouch = false;
  WindowEvent up = move;
  up.type = WindowEventType::MouseUp;
  Input::Feed({up}, m);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(InputTest, KeysHaveEdgesAndAxesReadThem) {
  Input::InjectKey("W", true);
  Input::InjectKey("D", true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("W"));
  EXPECT_TRUE(Input::GetKey("W"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  // The second frame has no key event: the down edge lasts one frame, the held state goes on.
  Frame();
  EXPECT_FALSE(Input::GetKeyDown("W"));
  EXPECT_TRUE(Input::GetKey("W"));
  Input::InjectKey("W", false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("W"));
  EXPECT_FALSE(Input::GetKey("W"));
  Input::SetVirtualAxis("Look X", 0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Look X"), 0.25f);
  // NaN reads back as 0 and does not keep the earlier 0.25. Virtual axes are visible at once,
  // without a frame in between.
  Input::SetVirtualAxis("Look X", std::nanf(""));
  EXPECT_FLOAT_EQ(Input::GetAxis("Look X"), 0.0f);
}

TEST_F(InputTest, FocusLossCancelsHeldTouchesAndKeys) {
  Input::InjectTouch(1, TouchPhase::Began, {1, 1});
  Input::InjectKey("Space", true);
  Frame();
  WindowEvent lost;
  // No release is fed for the finger or the key, so losing focus has to end both. The touch
  // becomes Canceled, which callers can tell apart from a real Ended.
  lost.type = WindowEventType::FocusLost;
  Input::Feed({lost}, DisplayMetrics{1280, 720, 1280, 720});
  Frame();
  EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::GetKey("Space"));
}

TEST_F(InputTest, KeyRepeatsAreNotNewPresses) {
  WindowEvent k;
  k.type = WindowEventType::KeyDown;
  k.key = "A";
  // Key events carry no position, so default metrics are enough.
  Input::Feed({k}, DisplayMetrics{});
  Frame();
  // A repeat of a held key must leave it held without raising the down edge again.
  k.repeat = true;
  Input::Feed({k}, DisplayMetrics{});
  Frame();
  EXPECT_FALSE(Input::GetKeyDown("A"));
  EXPECT_TRUE(Input::GetKey("A"));
}

}  // namespace
}  // namespace tv
