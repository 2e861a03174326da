#pragma once
// The shipped menu scene with the shipped tutorial scene (and level 0 after
// it), loaded the way the game does it (GameSettings.LoadLevel) at a fixed
// frame time, with an in-memory store, the null audio device, log capture
// and an analytics service that answers "available" and records what it is
// sent. Helpers play the tutorial as a player would: look through the look
// pad, move the body, draw on the door puzzle through real touches.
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
#include "gui/TutorialManager.h"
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
#include "platform/services/AnalyticsService.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleManager.h"
#include "services/Services.h"
#include "support/GameWorld.h"
#include "world/PlayerController.h"
#include "world/Tutorial.h"

namespace tv::tutorialtest {

// Answers "available" at once and keeps every event it is sent, in order.
class RecordingAnalytics final : public AnalyticsService {
 public:
  void CheckReadiness(ReadinessCallback callback) override { callback(true, "ok"); }
  void SendEvent(std::string_view name) override { sent->emplace_back(name); }
  void Shutdown() override {}
  std::shared_ptr<std::vector<std::string>> sent = std::make_shared<std::vector<std::string>>();
};

using testsupport::DT;
// On the lower path, on the way to the stairs.
inline const Vector3 ON_THE_PATH{0, 0, -10};
// In the door puzzle's volume, on the terrace.
inline const Vector3 AT_THE_DOOR{0, 1.5f, 14.2f};
// The door grid "1../.22/..1": cell positions row-major from the top left.
inline const std::vector<int> FIRST_PAIR_SOLVED{0, 3, 6, 7, 8};
inline const std::vector<int> SECOND_PAIR_SOLVED{4, 1, 2, 5};

class TutorialWorld : public ::testing::Test, public testsupport::GameWorld {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadConfig()); }

  void SetUp() override {
    auto service = std::make_shared<RecordingAnalytics>();
    sent = service->sent;
    testsupport::GameWorldOptions options;
    options.buildList = {{"mainmenu", "scenes/mainmenu.scene.json"},
                         {"tutorial", "scenes/tutorial.scene.json"},
                         {"level0", "scenes/level0.scene.json"}};
    options.loadConfig = false;
    options.analytics = service;
    options.generatedAudio = true;
    options.dataDirName = "tovrin-tutorial";
    Install(options);
  }
  void TearDown() override { Uninstall(); }

  // The menu as at start-up (no automatic start), the look sensitivity at 1
  // (a pixel of drag is 0.1 on the look axes).
  void StartMenu() {
    ASSERT_TRUE(LoadMenu());
    Settings()->saveData.options.sensitivity = 1.0f;
    Seconds(0.5f);
  }
  // Waits until the level load that was asked for has ended.
  void AwaitLevel() { ASSERT_TRUE(GameWorld::AwaitLevel(240)); }
  // The menu, then the tutorial loaded with `step` as the saved tutorial step.
  void StartTutorial(int step) {
    StartMenu();
    Settings()->saveData.tutorialStep = step;
    Settings()->LoadLevel(0);
    AwaitLevel();
    level = dynamic_cast<Tutorial*>(Gui()->activeLevel());
    ASSERT_NE(level, nullptr);
    door = level->doorPuzzle.Get();
    ASSERT_NE(door, nullptr);
  }

 public:
  TutorialManager* Manager() const { return TutorialManager::Instance(); }

  bool Shown(const Ref<GameObject>& o) const { return o.Get() && o->activeInHierarchy(); }
  bool PauseShown() const { return Shown(Gui()->pauseButton); }
  bool LookPadShown() const { return Gui()->lookPad->gameObject().activeInHierarchy(); }
  bool JoystickShown() const { return Gui()->moveJoy->gameObject().activeInHierarchy(); }

  // The player put there (no trigger crossed on the way).
  void WarpTo(Vector3 where) {
    Fpc()->Warp(where, 0.0f);
    Tick();
  }
  // One frame of look-pad drag of `pixels` (the pad's axes are pixels x 0.1 at sensitivity 1).
  void LookFrame(Vector2 pixels) {
    Gui()->lookPad->InjectDelta(pixels);
    Tick();
  }
  // Drags on the look pad until the look bar is full.
  void LookUntilDone() {
    for (int i = 0; i < 400 && Manager()->lookProgress() < 1.0f && Shown(Manager()->_lookStepGO); ++i)
      LookFrame({100, 0});
  }
  // Steps the body sideways on the path, a metre a frame, until the move bar is full.
  void WalkUntilDone() {
    for (int i = 0; i < 200 && Manager()->moveProgress() < 1.0f && Shown(Manager()->_moveStepGO); ++i)
      WarpTo(ON_THE_PATH + Vector3{float(i % 2), 0, 0});
  }
  // The whole controls step, as a player who does what the hints say.
  void PlayControlsStep() {
    Seconds(TutorialManager::HOW_TO_SECONDS + TutorialManager::HOW_TO_FADE_SECONDS +
            TutorialManager::HINT_SETTLE_SECONDS + 0.1f);
    LookUntilDone();
    Seconds(TutorialManager::HINT_OUT_SECONDS + TutorialManager::HINT_SETTLE_SECONDS + 0.1f);
    WalkUntilDone();
    Seconds(TutorialManager::HINT_OUT_SECONDS + 0.1f);
  }
  // Walks into the door puzzle and waits for the pan in.
  void EnterDoorPuzzle() {
    WarpTo(AT_THE_DOOR);
    for (int i = 0; i < 200 && !door->isActive; ++i) Tick();
    ASSERT_TRUE(door->isActive);
  }

  // --- drawing on the door puzzle through the real touch routing --------------------------
  GameObject* Target(int p) {
    if (AnchorPoint* a = door->GetAnchorAtPos(p)) return a->buttonText.Get();
    GameObject* cell = Object("Puzzles/PuzzleLines/Canvas/CELL_" + std::to_string(p));
    return cell && cell->transform().GetChild(0) ? &cell->transform().GetChild(0)->gameObject() : nullptr;
  }
  Vector2 ScreenOf(int p) {
    GameObject* target = Target(p);
    auto* rect = target ? dynamic_cast<RectTransform*>(&target->transform()) : nullptr;
    Vector2 out;
    EXPECT_TRUE(rect && EventSystem::Current()->LocalToScreenPoint(*rect, rect->rect().center(), out)) << p;
    return out;
  }
  void Draw(const std::vector<int>& cells) {
    Input::InjectTouch(0, TouchPhase::Began, ScreenOf(cells.front()));
    Tick();
    for (size_t i = 1; i < cells.size(); ++i) {
      Input::InjectTouch(0, TouchPhase::Moved, ScreenOf(cells[i]));
      Tick();
    }
    Input::InjectTouch(0, TouchPhase::Ended, ScreenOf(cells.back()));
    Tick();
  }

  int SentCount(const std::string& event) const { return int(std::count(sent->begin(), sent->end(), event)); }

  std::shared_ptr<std::vector<std::string>> sent;
  Tutorial* level = nullptr;
  PuzzleLines* door = nullptr;
};

}  // namespace tv::tutorialtest
