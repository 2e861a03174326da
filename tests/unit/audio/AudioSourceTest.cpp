/*
 * Tests the AudioSource component against a NullAudioDevice, which records each request as an
 * event that the tests can read back. The fixture installs a new device, writes a two-second tone
 * and hands out sources on inactive objects, so fields can be set before the first activation.
 * Results are checked on both sides: through the component's getters and through the device's
 * events and per-source values. Where the length of a sound matters, World::Tick moves the time.
 * The last tests cover how paths under the generated folder are mapped to another root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "AudioTestUtil.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/backend/null/audio/NullAudioDevice.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

using audiotest::LogCapture;
using audiotest::TempDir;
namespace fs = std::filesystem;

// A mono 16-bit WAV of `seconds` at 1000 Hz.
void WriteToneWav(const fs::path& file, double seconds) {
  // Opening a file for writing does not create missing folders, and some callers pass a nested
  // path.
  fs::create_directories(file.parent_path());
  // At 1000 Hz a frame is one millisecond, so 2.0 seconds are 2000 frames. A fraction of a frame
  // is cut off.
  auto frames = static_cast<std::size_t>(seconds * 1000);
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < frames; ++i) audiotest::Put16(data, 100);
  audiotest::WriteBytes(file, audiotest::WavBytes(1, 1, 1000, 16, data));
}

// The world is a member and so is destroyed after TearDown. Its sources therefore go away when
// Audio::Shutdown has already run, and their cleanup has to cope with that.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioComponents();
    // Each test gets its own device, so events and sources of an earlier test cannot disturb the
    // counts. The lines below rely on a null device being the result.
    Audio::Install(nullptr);
    device = NullAudioDevice::Installed();
    ASSERT_NE(device, nullptr);
    tone = (dir.path / "tone.wav").string();
    WriteToneWav(tone, 2.0);
  }
  void TearDown() override {
    Audio::Shutdown();
    // The generated root is shared by the whole process; left set, it would change which files
    // later tests load.
    Audio::SetGeneratedRoot("");
  }

  // A source on an object that is inactive until the caller activates it.
  AudioSource& MakeSource(const std::string& name = "speaker") {
    GameObject& go = world.CreateObject(name);
    // Deactivated before the component is added; on an active object playOnAwake could act before
    // the test has set its fields. The world owns the object, so the reference ends with it.
    go.SetActive(false);
    return go.AddComponent<AudioSource>();
  }

  std::size_t Count(AudioEventKind kind) const { return device->EventsOf(kind).size(); }

  World world;
  TempDir dir;
  std::string tone;
  // Not owned. It is valid until the next Audio::Install or Audio::Shutdown, and a test that calls
  // either has to fetch the pointer again.
  NullAudioDevice* device = nullptr;
};

TEST_F(AudioSourceTest, SceneFieldsReachTheDeviceClampedAndPlayOnAwakePlays) {
  const fs::path scene = dir.path / "speaker.scene.json";
  // Scene data names assets relative to the assets root.
  world.sceneManager().SetAssetsRoot(dir.path.string());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the scene is loaded.
  std::ofstream(scene) << R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
      "clip": "tone.wav", "volume": 1.5, "pitch": 2, "loop": true, "mute": true, "playOnAwake": true}]}]})";
  const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(scene.string(), "speaker", -1);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ASSERT_TRUE(loaded.value().IsLoaded());

  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  // The relative clip path was found under the assets root, and the event carries the clip's name,
  // not its path.
  EXPECT_EQ(plays[0].clip, "tone");
  // The scene asks for 1.5; the value must arrive at the device clamped to 1.
  EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(plays[0].pitch, 2.0f);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_TRUE(plays[0].mute);
  // The loader created the object, so the test has to look the component up in the world.
  AudioSource* source = world.FindFirst<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  EXPECT_TRUE(source->isPlaying());
}

// `playsPerActivation` is the number of Play events that one activation causes by itself.
struct ActivationCase {
  const char* name;
  bool playOnAwake;
  std::size_t playsPerActivation;
};

class AudioSourceActivation : public AudioSourceTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(AudioSourceActivation, PlaysOnEveryActivationWhenAskedAndStopsWhenDeactivated) {
  AudioSource& source = MakeSource();
  // Set while the object is still inactive, as the activation below is what reads them.
  source.SetPlayOnAwake(GetParam().playOnAwake);
  source.SetClip(AudioClipRef(tone));
  // Looping keeps the sound from ending by itself, so only the deactivation can stop it.
  source.SetLoop(true);
  source.gameObject().SetActive(true);
  EXPECT_EQ(Count(AudioEventKind::Play), GetParam().playsPerActivation);
  EXPECT_EQ(source.isPlaying(), GetParam().playOnAwake);

  // Starts the sound in the "Silent" case too, so that both cases have something to stop.
  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  // Exactly one, even where Play restarted a running sound: a restart records no Stop of its own.
  EXPECT_EQ(Count(AudioEventKind::Stop), 1u);

  source.gameObject().SetActive(true);
  // Two activations plus the explicit Play: 2 * 1 + 1 = 3 with playOnAwake, 2 * 0 + 1 = 1 without.
  EXPECT_EQ(Count(AudioEventKind::Play), 2 * GetParam().playsPerActivation + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceActivation,
                         ::testing::Values(ActivationCase{"PlayOnAwake", true, 1},
                                           ActivationCase{"Silent", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, OneShotsOverlapTheMainSoundAndScaleBySourceVolume) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.SetClip(AudioClipRef(tone));
  source.SetVolume(0.5f);
  source.Play();
  source.PlayOneShot(AudioClipRef(tone), 0.4f);
  source.PlayOneShot(AudioClip::FromSamples("click", 1000, 1, std::vector<std::int16_t>(100, 5)), 0.8f);

  // The main sound and two one-shots. No time passes in this test, so none of them can have ended.
  EXPECT_EQ(device->RunningSounds(source.sourceId()), 3u);
  auto shots = device->EventsOf(AudioEventKind::OneShot);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, "tone");
  // The event keeps the factor and the source volume apart, 0.4 and 0.5, and not their product
  // 0.2.
  EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.4f);
  EXPECT_FLOAT_EQ(shots[0].volume, 0.5f);
  EXPECT_EQ(shots[1].clip, "click");
  // One-shots have an event kind of their own and must not count as a restart of the main sound.
  EXPECT_EQ(Count(AudioEventKind::Play), 1u);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, AScaledPlayCarriesItsFactorOnTopOfTheSourceVolume) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.SetClip(AudioClipRef(tone));
  source.SetVolume(0.5f);
  LogCapture log;
  source.PlayScaled(0.4f);
  // A negative factor is clamped to 0 and still plays, without a log line. NaN has no nearest
  // valid value, so that call is dropped and accounts for the single line expected below.
  source.PlayScaled(-1.0f);
  source.PlayScaled(std::numeric_limits<float>::quiet_NaN());
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 2u) << "the NaN factor is refused";
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(plays[0].volumeScale, 0.4f);
  EXPECT_FLOAT_EQ(plays[1].volumeScale, 0.0f);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_FLOAT_EQ(source.volume(), 0.5f) << "the factor is the sound's, not the source's";
  // A plain Play goes back to factor 1, so nothing of the earlier PlayScaled calls may stick to
  // the source.
  source.Play();
  EXPECT_FLOAT_EQ(device->EventsOf(AudioEventKind::Play).back().volumeScale, 1.0f);
}

// `set` makes the change, then `field` reads it from the component and `onDevice` from the device.
// Both must equal `expected`, which catches a setter that updates only one side.
struct SetterCase {
  const char* name;
  std::function<void(AudioSource&)> set;
  std::function<float(const AudioSource&)> field;
  std::function<float(const NullAudioDevice&, AudioSourceId)> onDevice;
  float expected;
  std::size_t warnings;
};

class AudioSourceSetters : public AudioSourceTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(AudioSourceSetters, ClampOrRefuseLikeTheDeviceAndActAtOnce) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.SetClip(AudioClipRef(tone));
  // The sound is already running, so the setter has to reach the device at once and not at the
  // next Play.
  source.Play();
  LogCapture log;
  GetParam().set(source);
  EXPECT_FLOAT_EQ(GetParam().field(source), GetParam().expected);
  EXPECT_FLOAT_EQ(GetParam().onDevice(*device, source.sourceId()), GetParam().expected);
  EXPECT_EQ(log.lines.size(), GetParam().warnings);
  EXPECT_TRUE(source.isPlaying());
}

const float NaN = std::numeric_limits<float>::quiet_NaN();
auto Vol = [](const AudioSource& s) { return s.volume(); };
auto DevVol = [](const NullAudioDevice& d, AudioSourceId id) { return d.Volume(id); };
auto Pit = [](const AudioSource& s) { return s.pitch(); };
auto DevPit = [](const NullAudioDevice& d, AudioSourceId id) { return d.Pitch(id); };
// Mute is turned into 1 or 0 so that it fits the float readers of SetterCase.
auto Mut = [](const AudioSource& s) { return s.mute() ? 1.0f : 0.0f; };
auto DevMut = [](const NullAudioDevice& d, AudioSourceId id) { return d.Mute(id) ? 1.0f : 0.0f; };

// Finite values outside the range are clamped silently: -2 becomes volume 0 and 3 becomes 1. NaN
// and infinity are refused with one warning and leave the old value, here the default 1; infinity
// in particular does not turn into MAX_PITCH.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSourceSetters,
    ::testing::Values(
        SetterCase{"VolumeInRange", [](AudioSource& s) { s.SetVolume(0.25f); }, Vol, DevVol, 0.25f, 0},
        SetterCase{"VolumeBelowZero", [](AudioSource& s) { s.SetVolume(-2.0f); }, Vol, DevVol, 0.0f, 0},
        SetterCase{"VolumeAboveOne", [](AudioSource& s) { s.SetVolume(3.0f); }, Vol, DevVol, 1.0f, 0},
        SetterCase{"VolumeNaNKeepsOld", [](AudioSource& s) { s.SetVolume(NaN); }, Vol, DevVol, 1.0f, 1},
        SetterCase{"PitchTooHigh", [](AudioSource& s) { s.SetPitch(100.0f); }, Pit, DevPit, AudioDevice::MAX_PITCH, 0},
        SetterCase{"PitchTooLow", [](AudioSource& s) { s.SetPitch(0.0f); }, Pit, DevPit, AudioDevice::MIN_PITCH, 0},
        SetterCase{"PitchInfinityKeepsOld",
                   [](AudioSource& s) { s.SetPitch(std::numeric_limits<float>::infinity()); }, Pit, DevPit, 1.0f, 1},
        SetterCase{"MuteOnRunningSound", [](AudioSource& s) { s.SetMute(true); }, Mut, DevMut, 1.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, InactiveSourceStaysSilentWithOneWarning) {
  AudioSource& source = MakeSource();
  source.SetClip(AudioClipRef(tone));
  LogCapture log;
  source.Play();
  source.PlayOneShot(AudioClipRef(tone));
  source.Play();
  // Three calls of two kinds share one warning, and none of them reaches the device.
  EXPECT_EQ(log.CountContaining("not active and enabled"), 1u);
  EXPECT_TRUE(device->Events().empty());
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, MissingClipFileLogsOnceAndPlaysSilence) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  LogCapture log;
  // The folder does not exist either, so loading is bound to fail.
  source.SetClip(AudioClipRef((dir.path / "nowhere" / "gone.wav").string()));
  source.Play();
  source.Play();
  // The file is reported once and not at every Play, while the device still records both plays
  // under the name taken from the path.
  EXPECT_EQ(log.CountContaining("gone"), 1u);
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "gone");
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, EmptyClipReferencePlaysSilence) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.Play();
  source.PlayOneShot(AudioClipRef());
  // One Play and one OneShot are recorded although neither has a clip, so a missing sound stays
  // visible in the event log.
  EXPECT_EQ(device->Events().size(), 2u);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SoundsEndWithGameTimeOnTheDefaultDevice) {
  Audio::Shutdown();
  EXPECT_EQ(NullAudioDevice::Installed(), nullptr);
  // Asking for the device after Shutdown brings up a new default one; before this call Installed()
  // was null.
  EXPECT_EQ(Audio::Device().BackendName(), "null");
  // The pointer from SetUp belongs to the device that was shut down, so it is replaced before the
  // test goes on.
  device = NullAudioDevice::Installed();
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.SetClip(AudioClipRef(tone));  // two seconds
  source.Play();
  // 60 ticks are one second, half of the tone.
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
  EXPECT_TRUE(source.isPlaying());
  // 121 ticks in all are about 2.017 seconds. The extra tick leaves room for the rounding of 1/60.
  for (int i = 0; i < 61; ++i) world.Tick(1.0f / 60.0f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ANewDeviceGetsANewSourceWithTheSameSettings) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.SetClip(AudioClipRef(tone));
  source.SetVolume(0.3f);
  source.Play();
  // Swaps the device under a living component; the source it made on the first device means
  // nothing to the second.
  Audio::Install(nullptr);
  NullAudioDevice* second = NullAudioDevice::Installed();
  ASSERT_NE(second, device);
  // The running sound went with the old device and is not carried over.
  EXPECT_FALSE(source.isPlaying());
  LogCapture log;
  // Clip and volume are not set again after the swap, so the component itself must pass them to a
  // new source on the second device.
  source.Play();
  auto plays = second->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "tone");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioSourceTest, DestroyingTheComponentFreesItsDeviceSource) {
  AudioSource& source = MakeSource();
  source.gameObject().SetActive(true);
  source.Play();
  EXPECT_EQ(device->SourceCount(), 1u);
  world.Destroy(source.gameObject());
  // The count is checked only after a tick, so the test does not demand that Destroy takes effect
  // at once.
  world.Tick(1.0f / 60.0f);
  EXPECT_EQ(device->SourceCount(), 0u);
}

// `assetsRoot` goes to the scene manager and `generatedRoot` to Audio; `expected` is what
// `fullPath` must resolve to under the two.
struct GeneratedCase {
  const char* name;
  std::string assetsRoot;
  std::string generatedRoot;
  std::string fullPath;
  std::string expected;
};

class GeneratedPaths : public AudioSourceTest, public ::testing::WithParamInterface<GeneratedCase> {};

TEST_P(GeneratedPaths, MapOnlyTheGeneratedFolderOfTheAssetsRoot) {
  world.sceneManager().SetAssetsRoot(GetParam().assetsRoot);
  Audio::SetGeneratedRoot(GetParam().generatedRoot);
  // Only the path text is compared, so none of these files has to exist.
  EXPECT_EQ(Audio::ResolveGenerated(GetParam().fullPath), GetParam().expected);
}

// "assets/generated/sounds/a.wav" swaps its "assets/generated" for "/b/gen", and a slash at the
// end of the generated root is not doubled. A path that starts with "generated/" is mapped without
// the assets root too. The folder name must match as a whole, so "generatedX" stays as it is, and
// so does a generated folder under some other absolute path.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratedPaths,
    ::testing::Values(
        GeneratedCase{"UnderRoot", "assets", "/b/gen", "assets/generated/sounds/a.wav", "/b/gen/sounds/a.wav"},
        GeneratedCase{"AbsoluteRoot", "/x/assets", "/b/gen/", "/x/assets/generated/a.wav", "/b/gen/a.wav"},
        GeneratedCase{"BarePath", "assets", "/b/gen", "generated/a.wav", "/b/gen/a.wav"},
        GeneratedCase{"OtherFolder", "assets", "/b/gen", "assets/sounds/a.wav", "assets/sounds/a.wav"},
        GeneratedCase{"LookalikeFolder", "assets", "/b/gen", "assets/generatedX/a.wav", "assets/generatedX/a.wav"},
        GeneratedCase{"ElsewhereAbsolute", "assets", "/b/gen", "/abs/generated/a.wav", "/abs/generated/a.wav"},
        GeneratedCase{"NoGeneratedRoot", "assets", "", "assets/generated/a.wav", "assets/generated/a.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, GeneratedClipPathLoadsFromTheGeneratedRoot) {
  world.sceneManager().SetAssetsRoot((dir.path / "assets").string());
  Audio::SetGeneratedRoot((dir.path / "build-gen").string());
  // The file exists only below build-gen and nothing is written under assets, so a clip with
  // frames proves that the path was mapped.
  WriteToneWav(dir.path / "build-gen" / "sounds" / "chime.wav", 0.5);
  AudioClipRef ref("generated/sounds/chime.wav");
  auto clip = ref.Get();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "chime");
  // Half a second at 1000 Hz; a failed load would have no frames.
  EXPECT_EQ(clip->frames(), 500u);
}

}  // namespace
}  // namespace tv
