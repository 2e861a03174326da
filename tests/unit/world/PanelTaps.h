#pragma once
// Where a UI element of the loaded scenes is on the screen, and a tap on it
// through the real touch routing, for the tests of the shipped panel.
#include <gtest/gtest.h>

#include <string>

#include "LevelTestUtil.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace tv::leveltest {

// The element's rect in screen pixels (y up); empty (and a failure) when it is no UI element.
inline UIRect OnScreen(const LevelTest& test, const std::string& path) {
  GameObject* object = test.Object(path);
  auto* rect = object ? dynamic_cast<RectTransform*>(&object->transform()) : nullptr;
  EXPECT_NE(rect, nullptr) << path;
  if (!rect) return {};
  const UIRect local = rect->rect();
  Vector2 a, b;
  EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMin(), local.yMin()}, a)) << path;
  EXPECT_TRUE(EventSystem::Current()->LocalToScreenPoint(*rect, {local.xMax(), local.yMax()}, b)) << path;
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Press and release at the element's centre, one frame each.
inline void TapOn(LevelTest& test, const std::string& path) {
  const Vector2 at = OnScreen(test, path).center();
  Input::InjectTouch(0, TouchPhase::Began, at);
  test.Tick();
  Input::InjectTouch(0, TouchPhase::Ended, at);
  test.Tick();
}

}  // namespace tv::leveltest
