#pragma once
// Shared set-up of the GameSettings tests: a fresh data directory per test
// (Config "data_dir"), the cipher key from the default configuration, log
// capture, the fixture build list, and a few store helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/AESKrypto.h"
#include "core/GameSettings.h"
#include "core/RegisterCore.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/PreferencesStore.h"

namespace tv::test {

class GameSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok());
    RegisterCoreComponents();
  }

  void SetUp() override {
    ASSERT_TRUE(AESKrypto::SharedKey().ok());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    _dir = std::filesystem::temp_directory_path() / ("tovrin-gs-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(_dir);
    Config::Global().Set("data_dir", _dir.string());
    GameSettings::SetStoreFactory({});
    Application::targetFrameRate = -1;
    Application::keepScreenAwake = false;
    _savedLevel = log::Level();
    log::SetCapture(&_log);
  }

  void TearDown() override {
    log::SetCapture(nullptr);
    log::SetLevel(_savedLevel);
    GameSettings::SetStoreFactory({});
    std::filesystem::remove_all(_dir);
  }

  std::string Dir() const { return _dir.string(); }

  // Installs an in-memory store for the next GameSettings; the pointer lives
  // as long as that component.
  void UseMemoryStore() {
    GameSettings::SetStoreFactory([this](const std::string&) {
      auto store = std::make_unique<MemoryPreferencesStore>();
      memory = store.get();
      return store;
    });
  }

  static GameSettings& Create(World& world) {
    return world.CreateObject("GameSettings").AddComponent<GameSettings>();
  }

  // The fixture build list, with the menu scene (holding a GameSettings)
  // loaded as at start-up.
  static GameSettings& StartMenu(World& world, std::vector<BuildListEntry> list = DefaultBuildList()) {
    SceneManager& scenes = world.sceneManager();
    scenes.SetAssetsRoot(TOVRIN_SOURCE_DIR "/tests/fixtures/scenes/core");
    scenes.SetBuildList(std::move(list));
    EXPECT_TRUE(scenes.LoadSceneNow(0).value_or(SceneHandle{}).IsLoaded());
    GameSettings* settings = world.FindFirst<GameSettings>();
    EXPECT_NE(settings, nullptr);
    return *settings;
  }
  static std::vector<BuildListEntry> DefaultBuildList() {
    return {{"mainmenu", "mainmenu.scene.json"},
            {"tutorial", "tutorial.scene.json"},
            {"level0", "level0.scene.json"},
            {"level1", "level1.scene.json"},
            {"FutureLevels", "FutureLevels.scene.json"}};
  }

  static std::string StoreKey(const std::string& plain) { return AESKrypto().Encrypt(plain).value(); }
  static std::string Encrypted(const std::string& plain) { return AESKrypto().Encrypt(plain).value(); }

  // What a later start reads from the data directory: the entries of the
  // store file (stored texts, still encrypted).
  std::map<std::string, std::string> StoredEntries() const {
    std::ifstream in(_dir / PreferencesStore::FILE_NAME, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    std::map<std::string, std::string> entries;
    if (json.is_object())
      for (const auto& [key, value] : json.items()) entries[key] = value.get<std::string>();
    return entries;
  }
  // The stored save record in clear, as a later start would read it.
  nlohmann::json StoredRecord() const {
    const auto entries = StoredEntries();
    const auto it = entries.find(StoreKey(GameSettings::SAVE_KEY));
    if (it == entries.end()) return nullptr;
    return nlohmann::json::parse(AESKrypto().Decrypt(it->second).value());
  }
  // Writes a store file holding `stored` under the record's key.
  void PutStoredRecord(const std::string& stored) const {
    PreferencesStore store(Dir());
    ASSERT_TRUE(store.Set(StoreKey(GameSettings::SAVE_KEY), stored).ok());
    ASSERT_TRUE(store.Flush().ok());
  }

  // Messages as "level: text", without the time prefix.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& line : _log) out.push_back(line.substr(line.find("] ") + 2));
    return out;
  }
  int CountMessage(const std::string& message) const {
    int n = 0;
    for (const auto& m : Messages()) n += m == message;
    return n;
  }
  int CountContaining(const std::string& text) const {
    int n = 0;
    for (const auto& m : Messages()) n += m.find(text) != std::string::npos;
    return n;
  }

  MemoryPreferencesStore* memory = nullptr;
  std::vector<std::string> _log;

 private:
  std::filesystem::path _dir;
  LogLevel _savedLevel = LogLevel::Info;
};

}  // namespace tv::test
