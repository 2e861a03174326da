/*
 * Gives the GUI tests one base fixture: it registers the components, points the scene manager at
 * the real assets and collects log lines, so that tests can count messages as well as check
 * values. Time moves only when a test calls Frames or ticks the world itself. Derived fixtures
 * that override SetUp or TearDown call the base version too.
 */
#pragma once
// A World with the UI, graphics and GUI components registered, a fixed
// frame time, log capture and small builders for effect targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/RegisterGui.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RegisterUI.h"

namespace tv::test {

inline const std::string kAssets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
inline const std::string kGuiScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/gui";

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUIComponents();
    RegisterGraphicsComponents();
    RegisterGuiComponents();
    world.sceneManager().SetAssetsRoot(kAssets);
    log::SetCapture(&logLines);
  }
  // The capture points at a member of this fixture, so it has to be detached before the fixture is
  // destroyed.
  void TearDown() override { log::SetCapture(nullptr); }

  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.Tick(dt);
  }
  // Counts lines, not occurrences: a line that holds the text twice counts once.
  int LinesContaining(const std::string& text) const {
    return int(std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  CanvasGroup& MakeGroup(const std::string& name, float alpha) {
    CanvasGroup& g = world.CreateObject(name).AddComponent<CanvasGroup>();
    g.alpha = alpha;
    return g;
  }
  RectTransform& MakeRect(const std::string& name) { return RectTransform::Create(name, nullptr); }

  std::vector<std::string> logLines;
  World world;
};

}  // namespace tv::test
