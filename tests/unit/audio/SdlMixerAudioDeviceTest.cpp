/*
 * Drives the SDL_mixer audio device through its public interface. The fixture selects SDL's dummy
 * driver, so no sound hardware is needed, and opens one device with one source; the tests give
 * that source clips, control it and read its state back. Creation may also yield the null device,
 * so the playback tests ask only for what both backends do. Clips end in real time, so a test that
 * waits for an end keeps calling Update through WaitUntil.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "AudioTestUtil.h"
#include "platform/audio/AudioDevice.h"

namespace tv {
namespace {

using audiotest::LogCapture;
using audiotest::ToneClip;

// Sets SDL_AUDIODRIVER for one test and restores it afterwards.
class AudioDriverScope {
 public:
  explicit AudioDriverScope(const char* driver) {
    // Copied into a string before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriverScope() {
    if (_old.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
    }
  }

 private:
  std::string _old;
};

// Polls the real device until `done` or a generous limit; the limit only
// keeps a broken build from hanging, it is not a speed requirement.
template <typename Pred> bool WaitUntil(AudioDevice& device, Pred done) {
  // 1000 rounds with a 10 ms sleep make at least 10 seconds before it gives up and returns false.
  for (int i = 0; i < 1000; ++i) {
    device.Update();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SdlMixerAudioDevice, MissingDriverFallsBackToNullWithOneLogLine) {
  AudioDriverScope driver("tovrin-no-such-driver");
  LogCapture log;
  auto device = AudioDevice::CreateSdlMixer();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->BackendName(), "null");
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.CountContaining("silent device"), 1u);
}

class SdlMixerDummyDriver : public ::testing::Test {
 protected:
  // The member order matters: the variable must be set before CreateSdlMixer runs. Members are
  // destroyed in reverse, so the device is gone before the variable is restored.
  AudioDriverScope driver{"dummy"};
  std::unique_ptr<AudioDevice> device = AudioDevice::CreateSdlMixer();
  AudioSourceId source = device->CreateSource();
};

TEST_F(SdlMixerDummyDriver, OpensOrFallsBackAndFollowsPlayPauseStop) {
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->BackendName() == "sdl2_mixer" || device->BackendName() == "null");
  // 30 seconds of tone outlast the test, so a change in IsPlaying comes from the calls and not
  // from the clip ending.
  device->SetClip(source, ToneClip("long", 30.0, 44100, 2));
  device->Play(source);
  EXPECT_TRUE(device->IsPlaying(source));
  device->Pause(source);
  EXPECT_FALSE(device->IsPlaying(source));
  EXPECT_TRUE(device->IsPaused(source));
  device->Resume(source);
  EXPECT_TRUE(device->IsPlaying(source));
  device->Stop(source);
  EXPECT_FALSE(device->IsPlaying(source));
}

TEST_F(SdlMixerDummyDriver, OneShotsOverlapAndEnd) {
  auto shot = ToneClip("shot", 0.05, 22050, 1);
  device->SetClip(source, ToneClip("long", 30.0, 44100, 2));
  device->Play(source);
  device->PlayOneShot(source, shot, 0.5f);
  device->PlayOneShot(source, shot, 0.5f);
  EXPECT_TRUE(device->IsPlaying(source));
  device->Stop(source);
  EXPECT_FALSE(device->IsPlaying(source));
  // After Stop, a one-shot alone makes the source count as playing, until its 0.05 seconds are
  // over.
  device->PlayOneShot(source, shot);
  EXPECT_TRUE(device->IsPlaying(source));
  EXPECT_TRUE(WaitUntil(*device, [&] { return !device->IsPlaying(source); }));
}

TEST_F(SdlMixerDummyDriver, ClearedLoopEndsAfterItsPass) {
  device->SetClip(source, ToneClip("loop", 0.05, 44100, 1));
  device->SetLoop(source, true);
  device->SetPitch(source, 1.5f);
  device->Play(source);
  EXPECT_TRUE(device->IsPlaying(source));
  // Clearing the loop during playback lets the running pass finish. If the source went on looping,
  // WaitUntil would run out and fail the test.
  device->SetLoop(source, false);
  EXPECT_TRUE(WaitUntil(*device, [&] { return !device->IsPlaying(source); }));
}

TEST_F(SdlMixerDummyDriver, EmptyClipAndUnknownSourceDoNotCrash) {
  LogCapture log;
  device->SetClip(source, AudioClip::Empty("nothing"));
  device->Play(source);
  device->PlayOneShot(source, nullptr);
  EXPECT_FALSE(device->IsPlaying(source));
  device->Play(source + 100);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SdlMixerDummyDriver, SecondDeviceFallsBackWhileTheFirstIsOpen) {
  if (device->BackendName() != "sdl2_mixer") GTEST_SKIP() << "no SDL output in this environment";
  LogCapture log;
  auto second = AudioDevice::CreateSdlMixer();
  EXPECT_EQ(second->BackendName(), "null");
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace tv
