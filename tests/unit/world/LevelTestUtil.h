#pragma once
// The shipped menu scene (its HUD with the hint button and popup) with a
// fixture build list: level 0 is the hints fixture level (two hints with
// their volumes, a puzzle camera, the outro target), level 1 a bare next
// level. Loaded the way the game does it (GameSettings.LoadLevel), at a
// fixed frame time, with an in-memory store, the null audio device and log
// capture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISystem.h"
#include "platform/services/AnalyticsService.h"
#include "puzzles/PuzzleManager.h"
#include "services/Services.h"
#include "support/GameWorld.h"
#include "world/Level0LookHint.h"
#include "world/Level0PeekHint.h"
#include "world/PlaceholderLevel.h"
#include "world/PlayerController.h"

namespace tv::leveltest {

// Never answers its readiness check: every logged event stays queued in the
// Analytics component, where a test can count it.
class SilentAnalytics final : public AnalyticsService {
 public:
  void CheckReadiness(ReadinessCallback) override {}
  void SendEvent(std::string_view) override {}
  void Shutdown() override {}
};

using testsupport::DT;
inline const Vector3 IN_LOOK_VOLUME{-4, 0, 0};
inline const Vector3 IN_PEEK_VOLUME{4, 0, 0};
inline const Vector3 OUTSIDE{0, 0, -8};

class LevelTest : public ::testing::Test, public testsupport::GameWorld {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadConfig()); }

  void SetUp() override {
    testsupport::GameWorldOptions options;
    options.buildList = {{"mainmenu", "scenes/mainmenu.scene.json"},
                         {"hints_level", "../tests/fixtures/scenes/world/hints_level.scene.json"},
                         {"hints_next", "../tests/fixtures/scenes/world/hints_next.scene.json"}};
    options.loadConfig = false;
    options.analytics = std::make_shared<SilentAnalytics>();
    options.generatedAudio = true;
    options.dataDirName = "tovrin-level";
    Install(options);
  }
  void TearDown() override { Uninstall(); }

  // The menu as at start-up (no automatic start), then level 0 loaded by
  // GameSettings and its loading screen gone.
  void StartInLevel() {
    ASSERT_TRUE(LoadMenu());
    Seconds(0.5f);
    Settings()->LoadLevel(0);
    ASSERT_TRUE(AwaitLevel(120));
    Seconds(1.5f);  // the loading screen and fade clear
    level = dynamic_cast<PlaceholderLevel*>(Gui()->activeLevel());
    ASSERT_NE(level, nullptr);
    look = Find<Level0LookHint>("Hints/LookVolume");
    peek = Find<Level0PeekHint>("Hints/PeekVolume");
    ASSERT_NE(look, nullptr);
    ASSERT_NE(peek, nullptr);
  }

 public:
  // The player put there; the volumes notice at the next physics step.
  void WalkTo(Vector3 where) {
    Fpc()->Warp(where, 0.0f);
    Tick();
  }

  // --- the hint button and popup, as the player sees them -----------------------
  Button* HintButton() const { return Gui()->helpButton.Get(); }
  bool ButtonShown() const { return HintButton()->gameObject().activeSelf(); }
  // Shown and not faded out (at rest it may be shown at alpha 0).
  bool VisiblePartShown() const {
    return Gui()->helpButtonEffect->gameObject().activeSelf() && Gui()->helpButtonEffect->_canvasGroup->alpha > 0.5f;
  }
  float VisibleAlpha() const { return Gui()->helpButtonEffect->_canvasGroup->alpha; }
  bool Interactable() const { return HintButton()->interactable; }
  bool PopupShown() const { return Gui()->helpPopupGO->activeSelf(); }

  int ClicksHeard() const {
    const auto heard = Heard();
    return int(std::count_if(heard.begin(), heard.end(),
                             [](const std::string& clip) { return clip.find("ui_tap") != std::string::npos; }));
  }

  PlaceholderLevel* level = nullptr;
  Level0LookHint* look = nullptr;
  Level0PeekHint* peek = nullptr;
};

}  // namespace tv::leveltest
