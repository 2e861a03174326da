/*
 * Runs a game world inside a test: Install swaps the process-wide services for in-memory or silent
 * ones, the load helpers bring scenes in, Tick advances them, and the lookups read back objects,
 * log lines and sounds. The services are global, so Uninstall has to put them back before another
 * set-up relies on them. Much of what the lookups return comes from singletons that exist only
 * once a scene has created them.
 */
#include "support/GameWorld.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/audio/Audio.h"
#include "platform/backend/null/audio/NullAudioDevice.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/LocalAdService.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "puzzles/PuzzleManager.h"
#include "services/Services.h"
#include "world/PlayerController.h"

namespace tv::testsupport {

GameWorldOptions FixtureSceneOptions() {
  GameWorldOptions options;
  options.fixtureComponents = true;
  options.localAds = true;
  return options;
}

bool GameWorld::LoadConfig() { return Config::Global().LoadFile(Config::DefaultPath()).ok(); }

void GameWorld::Install(const GameWorldOptions& options) {
  // A second Install first undoes the earlier one; the world's own scenes are not cleared here.
  if (_installed) Uninstall();
  _installed = true;
  if (options.loadConfig) (void)LoadConfig();
  RegisterAllComponents();
  if (options.fixtureComponents) RegisterFixtureComponents();
  if (!options.dataDirName.empty()) {
    // The process id keeps test processes that run at the same time in separate directories.
    _dataDir = std::filesystem::temp_directory_path() / (options.dataDirName + "-" + std::to_string(::getpid()));
    Config::Global().Set("data_dir", _dataDir.string());
  }
  // The factory captures this object, so Uninstall must replace it before the object goes.
  // `memory` only borrows the latest store; whoever receives the store owns it.
  GameSettings::SetStoreFactory([this](const std::string&) {
    auto store = std::make_unique<MemoryPreferencesStore>();
    memory = store.get();
    return store;
  });
  // Remembered so that Uninstall clears the analytics service only if this set-up supplied one.
  _analytics = options.analytics != nullptr;
  if (_analytics) Services::SetAnalytics(options.analytics);
  Audio::Install(nullptr);
  device = NullAudioDevice::Installed();
  _generatedAudio = options.generatedAudio;
  if (_generatedAudio) Audio::SetGeneratedRoot(std::string(TOVRIN_BINARY_DIR) + "/assets/generated");
  if (options.localAds) {
    ads = std::make_shared<LocalAdService>(false);
    Services::SetAds(ads);
    ads->Initialize("3141592", true);
  }
  Input::Reset();
  // Screen and Input each hold a size; both get the same one so pointer positions match the
  // layout.
  Screen::SetSize(1280, 720);
  Input::SetScreenSize(1280, 720);
  log::SetCapture(&logLines);
  SceneManager& scenes = world.sceneManager();
  scenes.SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
  // A build list file wins over a list given in the options; with neither, the scene manager's
  // list is left alone.
  if (!options.buildListFile.empty())
    (void)scenes.LoadBuildList(options.buildListFile);
  else if (!options.buildList.empty())
    scenes.SetBuildList(options.buildList);
}

void GameWorld::Uninstall() {
  if (!_installed) return;
  _installed = false;
  // The capture ends first, so lines logged by the rest of the teardown do not reach logLines.
  log::SetCapture(nullptr);
  if (_analytics) Services::SetAnalytics(nullptr);
  if (ads) Services::SetAds(nullptr);
  Audio::Shutdown();
  device = nullptr;
  if (_generatedAudio) Audio::SetGeneratedRoot("");
  GameSettings::SetStoreFactory({});
  memory = nullptr;
  Input::Reset();
  if (!_dataDir.empty()) {
    // With an error code the removal cannot throw for a file system error, so a leftover directory
    // does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
    _dataDir.clear();
  }
}

void GameWorld::Tick(int frames, float dt) {
  for (int i = 0; i < frames; ++i) world.Tick(dt);
}

// Rounds to the nearest whole frame: 1 second at 0.3 gives 3.33 + 0.5, cut to 3 frames. Without
// the half, a quotient of 59.999 would run 59 frames instead of 60.
void GameWorld::Seconds(float seconds, float dt) { Tick(static_cast<int>(seconds / dt + 0.5f), dt); }

bool GameWorld::LoadMenu() {
  if (!world.sceneManager().LoadSceneNow(0).ok()) return false;
  // Cleared after the load, since the settings object may only exist once the menu scene is in.
  if (GameSettings* settings = Settings()) settings->saveData.firstStart = false;
  return true;
}

// Ticks until the GUI reports the level loaded and the settings have stopped loading, or maxFrames
// is used up. Both objects must exist beforehand, or it returns false without a tick; a level that
// is already in costs no frame.
bool GameWorld::AwaitLevel(int maxFrames) {
  GameGUI* gui = Gui();
  GameSettings* settings = Settings();
  if (!gui || !settings) return false;
  for (int i = 0; i < maxFrames && (!gui->IsLevelLoaded() || settings->IsLoadingLevel()); ++i) Tick();
  return gui->IsLevelLoaded();
}

// The menu goes in first and stays loaded if the level then fails. The level becomes the active
// scene only after both have loaded, and the player, if there is one, is then initialised and
// given its controls by hand.
Result<SceneHandle> GameWorld::LoadMenuAndLevelFiles(const std::string& menuFile, const std::string& levelFile) {
  SceneManager& scenes = world.sceneManager();
  const Result<SceneHandle> menu =
      scenes.LoadSceneFileNow(menuFile, std::filesystem::path(menuFile).filename().string(), -1);
  if (!menu.ok()) return Failure{menu.error()};
  const Result<SceneHandle> level =
      scenes.LoadSceneFileNow(levelFile, std::filesystem::path(levelFile).filename().string(), -1);
  if (!level.ok()) return level;
  world.SetActiveScene(level.value());
  if (PlayerController* player = PlayerController::Instance()) {
    player->Init();
    player->SetControlsState(true, true);
  }
  return level;
}

// The part before the first slash names a root object, the rest is a path below it:
// "Menu/Panel/Play" finds "Menu", then "Panel/Play" under its transform. A name without a slash
// returns the root itself, and a missing step gives null.
GameObject* GameWorld::Object(const std::string& path) const {
  const size_t slash = path.find('/');
  GameObject* root = world.FindObject(path.substr(0, slash), true);
  if (!root || slash == std::string::npos) return root;
  Transform* t = root->transform().Find(path.substr(slash + 1));
  return t ? &t->gameObject() : nullptr;
}

GameSettings* GameWorld::Settings() const { return GameSettings::Instance(); }
GameGUI* GameWorld::Gui() const { return GameGUI::Instance(); }
FirstPersonController* GameWorld::Fpc() const { return world.FindFirst<FirstPersonController>(true); }
// This and PlayerCamera() need their singleton to exist already, so call them only after a scene
// holding it has loaded.
Camera* GameWorld::PuzzleCamera() const { return PuzzleManager::Instance()->puzzleCamera.Get(); }
Camera* GameWorld::PlayerCamera() const { return PlayerController::Instance()->M_Camera(); }

// Counts lines, not occurrences: a line holding the text twice counts once.
int GameWorld::LinesContaining(const std::string& text) const {
  return int(std::count_if(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Clip names come in event order with repeats kept, which HeardCount relies on. After Uninstall
// there is no device and the list is empty.
std::vector<std::string> GameWorld::Heard() const {
  std::vector<std::string> names;
  if (!device) return names;
  for (const AudioEvent& e : device->Events())
    if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) names.push_back(e.clip);
  return names;
}

int GameWorld::HeardCount(const std::string& clip) const {
  const auto heard = Heard();
  return int(std::count(heard.begin(), heard.end(), clip));
}

}  // namespace tv::testsupport
