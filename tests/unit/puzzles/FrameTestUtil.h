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
#include "world/PlayerController.h"
#include "world/PuzzleBox.h"

namespace tv::frametest {

inline const std::string kScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/puzzles";
constexpr float DT = 1.0f / 60.0f;
// Inside the fixture puzzle's trigger volume, and well outside it.
inline const Vector3 IN_RANGE{0, 0, -1.5f};
inline const Vector3 OUT_OF_RANGE{0, 0, -6};

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok()); }

  void SetUp() override {
    RegisterAllComponents();
    ComponentRegistry::Get().Register<FixturePuzzle>();
    GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
    Audio::Install(nullptr);
    device = NullAudioDevice::Installed();
    Audio::SetGeneratedRoot(std::string(TOVRIN_BINARY_DIR) + "/assets/generated");
    ads = std::make_shared<LocalAdService>(false);
    Services::SetAds(ads);
    ads->Initialize("3141592", true);
    Input::Reset();
    Screen::SetSize(1280, 720);
    Input::SetScreenSize(1280, 720);
    log::SetCapture(&logLines);
    world.sceneManager().SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
  }
  void TearDown() override {
    log::SetCapture(nullptr);
    Services::SetAds(nullptr);
    Audio::Shutdown();
    Audio::SetGeneratedRoot("");
    GameSettings::SetStoreFactory({});
    Input::Reset();
  }

  SceneHandle Load(const std::string& file) {
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(kScenes + "/" + file, file, -1);
    EXPECT_TRUE(scene.ok()) << (scene.ok() ? "" : scene.error());
    return scene.ok() ? scene.value() : SceneHandle();
  }
  // Menu and level as a level load leaves them, the player bound; `edit`
  // may change the level before its first frame.
  void LoadBoth() {
    Load("frame_menu.scene.json");
    level = Load("frame_level.scene.json");
    world.SetActiveScene(level);
    PlayerController::Instance()->Init();
    PlayerController::Instance()->SetControlsState(true, true);
    Tick();
    puzzle = Find<FixturePuzzle>("Puzzle");
    box = Find<PuzzleBox>("Box");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(box, nullptr);
  }

  void Tick(int frames = 1, float dt = DT) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  void Seconds(float seconds, float dt = DT) { Tick(static_cast<int>(seconds / dt + 0.5f), dt); }

  // "Root/child/..." from a root object found by name.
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
  FirstPersonController* Fpc() const { return world.FindFirst<FirstPersonController>(true); }
  Camera* PuzzleCamera() const { return PuzzleManager::Instance()->puzzleCamera.Get(); }
  Camera* PlayerCamera() const { return PlayerController::Instance()->M_Camera(); }
  GameGUI* Gui() const { return GameGUI::Instance(); }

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

  int LinesContaining(const std::string& text) const {
    return int(std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  // Clip names of the effects heard (one-shots and plays), in order.
  std::vector<std::string> Heard() const {
    std::vector<std::string> names;
    for (const AudioEvent& e : device->Events())
      if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) names.push_back(e.clip);
    return names;
  }
  int HeardCount(const std::string& clip) const {
    const auto heard = Heard();
    return int(std::count(heard.begin(), heard.end(), clip));
  }

  std::vector<std::string> logLines;
  World world;
  std::unique_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
  std::unique_ptr<UISystem> ui = std::make_unique<UISystem>(world);
  NullAudioDevice* device = nullptr;
  std::shared_ptr<LocalAdService> ads;
  SceneHandle level;
  FixturePuzzle* puzzle = nullptr;
  PuzzleBox* box = nullptr;
};

}  // namespace tv::frametest
