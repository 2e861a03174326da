#pragma once
// A world with GameSettings (in-memory store), the null audio device and
// helpers to build the audio objects the way the menu scene holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "audio/RegisterGameAudio.h"
#include "core/GameSettings.h"
#include "core/RegisterCore.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/null/audio/NullAudioDevice.h"
#include "platform/base/Config.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "unit/audio/AudioTestUtil.h"

namespace tv::gameaudiotest {

namespace fs = std::filesystem;
using audiotest::LogCapture;

constexpr float DT = 1.0f / 60.0f;

class GameAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok()); }

  void SetUp() override {
    RegisterCoreComponents();
    RegisterGameAudioComponents();
    GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
    Audio::Install(nullptr);
    device = NullAudioDevice::Installed();
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    Audio::Shutdown();
    Audio::SetGeneratedRoot("");
    GameSettings::SetStoreFactory({});
  }

  // A clip file of `seconds` (mono, 1000 Hz) named `name`.wav; the item refers to it.
  AudioItem Clip(const std::string& name, float volumeScale = 1.0f, double seconds = 2.0) {
    const fs::path file = dir.path / (name + ".wav");
    if (!fs::exists(file)) {
      std::vector<std::uint8_t> data;
      for (int i = 0; i < static_cast<int>(seconds * 1000); ++i) audiotest::Put16(data, 100);
      audiotest::WriteBytes(file, audiotest::WavBytes(1, 1, 1000, 16, data));
    }
    AudioItem item;
    item.clip = AudioClipRef(file.string());
    item.volumeScale = volumeScale;
    return item;
  }

  // GameSettings as on a first start (both options on, volumes 1), found by its accessor.
  GameSettings& MakeSettings() {
    GameSettings& gs = world.CreateObject("GameSettings").AddComponent<GameSettings>();
    EXPECT_EQ(GameSettings::Instance(), &gs);
    return gs;
  }

  // The manager with its two sources as children, made live at once.
  AudioManager& MakeManager() {
    GameObject& root = world.CreateObject("Audio");
    root.SetActive(false);
    AudioSource& music = world.CreateObject("Music", &root.transform()).AddComponent<AudioSource>();
    AudioSource& effects = world.CreateObject("Effects", &root.transform()).AddComponent<AudioSource>();
    AudioManager& manager = root.AddComponent<AudioManager>();
    manager.musicSource = &music;
    manager.effectsSource = &effects;
    root.SetActive(true);
    return manager;
  }

  // A live object with a source playing `item`'s clip in a loop.
  AudioSource& MakePlayingSource(const std::string& name, const AudioItem& item) {
    AudioSource& s = world.CreateObject(name).AddComponent<AudioSource>();
    s.SetClip(item.clip);
    s.SetLoop(true);
    s.Play();
    return s;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(DT);
  }

  // The volume and mute flag the device holds for a source.
  float DeviceVolume(AudioSource& s) { return device->Volume(s.sourceId()); }
  bool DeviceMute(AudioSource& s) { return device->Mute(s.sourceId()); }
  std::size_t Count(AudioEventKind kind) const { return device->EventsOf(kind).size(); }

  World world;
  audiotest::TempDir dir;
  NullAudioDevice* device = nullptr;
};

}  // namespace tv::gameaudiotest
