#pragma once
// A world holding the fixture menu (settings, ads, audio, HUD, player
// controller, GUI) and the fixture level (player, puzzle camera, a fixture
// puzzle, a box hiding a second one), with physics, UI routing, the null
// audio device and a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/audio/Audio.h"
#include "platform/backend/null/audio/NullAudioDevice.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/LocalAdService.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"
#include "puzzles/FixturePuzzle.h"
#include "puzzles/PuzzleManager.h"
#include "services/Services.h"
#include "support/GameWorld.h"
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"

namespace tv::frametest {

inline const std::string kScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/puzzles";
using testsupport::DT;
// Inside the fixture puzzle's trigger volume, and well outside it.
inline const Vector3 IN_RANGE{0, 0, -1.5f};
inline const Vector3 OUT_OF_RANGE{0, 0, -6};

class FrameTest : public ::testing::Test, public testsupport::GameWorld {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadConfig()); }

  void SetUp() override {
    testsupport::GameWorldOptions options;
    options.loadConfig = false;
    options.localAds = true;
    options.generatedAudio = true;
    Install(options);
    ComponentRegistry::Get().Register<FixturePuzzle>();
  }
  void TearDown() override { Uninstall(); }

  SceneHandle Load(const std::string& file) {
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(kScenes + "/" + file, file, -1);
    EXPECT_TRUE(scene.ok()) << (scene.ok() ? "" : scene.error());
    return scene.ok() ? scene.value() : SceneHandle();
  }
  // Menu and level as a level load leaves them, the player bound; `edit`
  // may change the level before its first frame.
  void LoadBoth() {
    const Result<SceneHandle> loaded =
        LoadMenuAndLevelFiles(kScenes + "/frame_menu.scene.json", kScenes + "/frame_level.scene.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    level = loaded.value();
    Tick();
    puzzle = Find<FixturePuzzle>("Puzzle");
    box = Find<PuzzleBox>("Box");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(box, nullptr);
  }

  // Puts the player there; the trigger volumes notice at the next step.
  void WalkTo(Vector3 where) { Fpc()->Warp(where, 0.0f); }
  void WalkIn() {
    WalkTo(IN_RANGE);
    Tick();
  }
  // Walks in and waits until the pan has ended.
  void Enter(float dt = DT) {
    WalkTo(IN_RANGE);
    for (int i = 0; i < 200 && !puzzle->isActive; ++i) Tick(1, dt);
    ASSERT_TRUE(puzzle->isActive);
  }
  void WaitIdle(PuzzleBase& p, float dt = DT) {
    for (int i = 0; i < 200 && (p.isPanning || p.isActive); ++i) Tick(1, dt);
  }

  // A touch that begins and ends at a screen point (pixels, y up).
  void TapAt(Vector2 screen) {
    Input::InjectTouch(0, TouchPhase::Began, screen);
    Tick();
    Input::InjectTouch(0, TouchPhase::Ended, screen);
    Tick();
  }
  // Where a world point shows through the main camera.
  Vector2 OnScreen(Vector3 world) const {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  SceneHandle level;
  FixturePuzzle* puzzle = nullptr;
  PuzzleBox* box = nullptr;
};

}  // namespace tv::frametest
