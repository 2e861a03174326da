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

constexpr float DT = 1.0f / 60.0f;
inline const Vector3 IN_LOOK_VOLUME{-4, 0, 0};
inline const Vector3 IN_PEEK_VOLUME{4, 0, 0};
inline const Vector3 OUTSIDE{0, 0, -8};

class LevelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok()); }

  void SetUp() override {
    RegisterAllComponents();
    _dataDir = std::filesystem::temp_directory_path() / ("tovrin-level-" + std::to_string(::getpid()));
    Config::Global().Set("data_dir", _dataDir.string());
    GameSettings::SetStoreFactory([this](const std::string&) {
      auto store = std::make_unique<MemoryPreferencesStore>();
      memory = store.get();
      return store;
    });
    Services::SetAnalytics(std::make_shared<SilentAnalytics>());
    Audio::Install(nullptr);
    device = NullAudioDevice::Installed();
    Audio::SetGeneratedRoot(std::string(TOVRIN_BINARY_DIR) + "/assets/generated");
    Input::Reset();
    Screen::SetSize(1280, 720);
    Input::SetScreenSize(1280, 720);
    log::SetCapture(&logLines);
    SceneManager& scenes = world.sceneManager();
    scenes.SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
    scenes.SetBuildList({{"mainmenu", "scenes/mainmenu.scene.json"},
                         {"hints_level", "../tests/fixtures/scenes/world/hints_level.scene.json"},
                         {"hints_next", "../tests/fixtures/scenes/world/hints_next.scene.json"}});
  }
  void TearDown() override {
    log::SetCapture(nullptr);
    Services::SetAnalytics(nullptr);
    Audio::Shutdown();
    Audio::SetGeneratedRoot("");
    GameSettings::SetStoreFactory({});
    Input::Reset();
    std::filesystem::remove_all(_dataDir);
  }

  // The menu as at start-up (no automatic start), then level 0 loaded by
  // GameSettings and its loading screen gone.
  void StartInLevel() {
    ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
    Settings()->saveData.firstStart = false;
    Seconds(0.5f);
    Settings()->LoadLevel(0);
    for (int i = 0; i < 120 && (!Gui()->IsLevelLoaded() || Settings()->IsLoadingLevel()); ++i) Tick();
    ASSERT_TRUE(Gui()->IsLevelLoaded());
    Seconds(1.5f);  // the loading screen and fade clear
    level = dynamic_cast<PlaceholderLevel*>(Gui()->activeLevel());
    ASSERT_NE(level, nullptr);
    look = Find<Level0LookHint>("Hints/LookVolume");
    peek = Find<Level0PeekHint>("Hints/PeekVolume");
    ASSERT_NE(look, nullptr);
    ASSERT_NE(peek, nullptr);
  }

 public:
  // Public for the step tables, whose actions take the fixture.
  void Tick(int frames = 1, float dt = DT) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  void Seconds(float seconds, float dt = DT) { Tick(static_cast<int>(seconds / dt + 0.5f), dt); }

  GameObject* Object(const std::string& path) const {
    const size_t slash = path.find('/');
    GameObject* root = world.FindObject(path.substr(0, slash), true);
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  template <typename T> T* Find(const std::string& path) const {
    GameObject* o = Object(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  GameSettings* Settings() const { return GameSettings::Instance(); }
  GameGUI* Gui() const { return GameGUI::Instance(); }
  FirstPersonController* Fpc() const { return world.FindFirst<FirstPersonController>(true); }
  Camera* PuzzleCamera() const { return PuzzleManager::Instance()->puzzleCamera.Get(); }
  Camera* PlayerCamera() const { return PlayerController::Instance()->M_Camera(); }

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

  int LinesContaining(const std::string& text) const {
    return int(std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  int ClicksHeard() const {
    int n = 0;
    for (const AudioEvent& e : device->Events())
      if ((e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) &&
          e.clip.find("ui_tap") != std::string::npos)
        ++n;
    return n;
  }

  std::vector<std::string> logLines;
  World world;
  std::unique_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
  std::unique_ptr<UISystem> ui = std::make_unique<UISystem>(world);
  NullAudioDevice* device = nullptr;
  MemoryPreferencesStore* memory = nullptr;
  PlaceholderLevel* level = nullptr;
  Level0LookHint* look = nullptr;
  Level0PeekHint* peek = nullptr;

 private:
  std::filesystem::path _dataDir;
};

}  // namespace tv::leveltest
