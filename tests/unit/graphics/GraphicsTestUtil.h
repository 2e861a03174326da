/*
 * Gives each graphics test its own world and its own list of captured log lines, which tests count
 * by substring.
 */
#pragma once
// A World with the graphics components registered, assets resolved from the
// repository's assets/ folder, and log capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/null/NullRenderDevice.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/graphics/Screen.h"

namespace tv::test {

inline const std::string kAssets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
inline const std::string kGraphicsScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/graphics";

class GraphicsTest : public ::testing::Test {
 protected:
  // A derived fixture that overrides SetUp has to call this one first, or its components, assets
  // root and log capture are missing.
  void SetUp() override {
    RegisterGraphicsComponents();
    world.sceneManager().SetAssetsRoot(kAssets);
    Screen::SetSize(1280, 720);
    log::SetCapture(&logLines);
  }
  // The logger holds a pointer to logLines, so it must be cleared before the fixture is destroyed.
  void TearDown() override { log::SetCapture(nullptr); }

  int LinesContaining(const std::string& text) const {
    return int(std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  std::vector<std::string> logLines;
  World world;
};

}  // namespace tv::test
