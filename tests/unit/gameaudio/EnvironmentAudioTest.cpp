/*
 * Checks that EnvironmentAudio scales and mutes the AudioSource beside it by the option of its own
 * type, music or sound. Settings must exist and have been looked up before an ambient object goes
 * live, because that is when it reads its option and subscribes. Later slider moves reach it
 * through the settings' events, as long as it is active. The resulting volume is the component's
 * own volume times the option's, and the mute is decided separately. The last test applies the
 * same rules to a scene loaded from a file.
 */
#include "GameAudioTestUtil.h"
#include "audio/EnvironmentAudio.h"
#include "platform/engine/SceneManager.h"

namespace tv {
namespace {

using gameaudiotest::GameAudioTest;
using gameaudiotest::LogCapture;
using Kind = EnvironmentAudio::MyAudioType;

class EnvironmentAudioTest : public GameAudioTest {
 protected:
  // An ambient object: a looping source with its EnvironmentAudio, made live
  // and taken through its first frame (Start).
  EnvironmentAudio& MakeAmbient(Kind type, float volume, bool autoPlay, const std::string& name = "Ambient") {
    GameObject& go = world.CreateObject(name);
    // Adding the components to a live object would activate them with default fields; type, volume
    // and autoPlay must be in place first.
    go.SetActive(false);
    AudioSource& source = go.AddComponent<AudioSource>();
    source.SetClip(Clip("wind", 1.0f, 5.0).clip);
    // The loop keeps the source playing for as long as a test needs, so it stops only when it is
    // told to.
    source.SetLoop(true);
    EnvironmentAudio& ambient = go.AddComponent<EnvironmentAudio>();
    ambient.type = type;
    ambient.volume = volume;
    ambient.autoPlay = autoPlay;
    go.SetActive(true);
    Frames(1);
    return ambient;
  }
  // Needs an object that has an AudioSource, since the result is dereferenced unchecked.
  static AudioSource& SourceOf(EnvironmentAudio& a) { return *a.gameObject().GetComponent<AudioSource>(); }
  // Stores the value first and raises the event second, so handlers that read the options find the
  // new one.
  void MoveSlider(GameSettings& gs, Kind slider, float volume) {
    if (slider == Kind::music) {
      gs.saveData.options.musicVolume = volume;
      gs.OnMusicButton();
    } else {
      gs.saveData.options.soundVolume = volume;
      gs.OnSoundsButton();
    }
  }
};

// volume is the component's own factor. Both options are given in each case, so a case can set the
// other one to a value that would show if it were used.
struct ApplyCase {
  const char* name;
  Kind type;
  float volume;
  bool music;
  float musicVolume;
  bool sound;
  float soundVolume;
  float expectedVolume;
  bool expectedMute;
};

class EnvironmentAudioApply : public EnvironmentAudioTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(EnvironmentAudioApply, FirstActivationTakesItsOptionVolumeAndMute) {
  const ApplyCase& c = GetParam();
  GameSettings& gs = MakeSettings();
  // The options are set before the object exists and no button is pressed, so the volume can come
  // only from activation and not from an event.
  gs.saveData.options.music = c.music;
  gs.saveData.options.musicVolume = c.musicVolume;
  gs.saveData.options.sound = c.sound;
  gs.saveData.options.soundVolume = c.soundVolume;
  EnvironmentAudio& ambient = MakeAmbient(c.type, c.volume, false);
  AudioSource& source = SourceOf(ambient);
  EXPECT_FLOAT_EQ(source.volume(), c.expectedVolume);
  EXPECT_FLOAT_EQ(DeviceVolume(source), c.expectedVolume);
  EXPECT_EQ(DeviceMute(source), c.expectedMute);
  // autoPlay is false, so applying the option must not start the sound.
  EXPECT_FALSE(source.isPlaying());
}

// MusicOn expects 0.5 x 0.8 = 0.4. With the music switched off the volume is still 0.4 and only
// the mute changes, so switching back on needs no other value. SoundOn expects 0.5 x 0.6 = 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentAudioApply,
    ::testing::Values(ApplyCase{"MusicOn", Kind::music, 0.5f, true, 0.8f, true, 1.0f, 0.4f, false},
                      ApplyCase{"MusicOffKeepsItsVolume", Kind::music, 0.5f, false, 0.8f, true, 1.0f, 0.4f, true},
                      ApplyCase{"MusicIgnoresTheSoundOption", Kind::music, 1.0f, true, 0.5f, false, 0.0f, 0.5f, false},
                      ApplyCase{"SoundOn", Kind::sound, 0.5f, true, 1.0f, true, 0.6f, 0.3f, false},
                      ApplyCase{"SoundOff", Kind::sound, 0.5f, true, 1.0f, false, 0.6f, 0.3f, true},
                      ApplyCase{"SoundIgnoresTheMusicOption", Kind::sound, 1.0f, false, 0.0f, true, 0.7f, 0.7f,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SliderCase {
  const char* name;
  Kind type;
  Kind slider;
  float sliderVolume;
  float expectedVolume;
  bool expectedMute;
};

class EnvironmentAudioSliders : public EnvironmentAudioTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(EnvironmentAudioSliders, FollowOnlyTheSliderOfItsType) {
  const SliderCase& c = GetParam();
  GameSettings& gs = MakeSettings();
  EnvironmentAudio& ambient = MakeAmbient(c.type, 0.5f, false);
  // The options are left at their defaults here, and the result equals the component's own volume,
  // so the default factor is 1.
  ASSERT_FLOAT_EQ(SourceOf(ambient).volume(), 0.5f);
  MoveSlider(gs, c.slider, c.sliderVolume);
  EXPECT_FLOAT_EQ(DeviceVolume(SourceOf(ambient)), c.expectedVolume);
  EXPECT_EQ(DeviceMute(SourceOf(ambient)), c.expectedMute);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentAudioSliders,
    ::testing::Values(SliderCase{"MusicSliderDown", Kind::music, Kind::music, 0.4f, 0.2f, false},
                      SliderCase{"MusicSliderToZeroMutes", Kind::music, Kind::music, 0.0f, 0.0f, true},
                      SliderCase{"SoundSliderAtEpsilonMutes", Kind::sound, Kind::sound, 0.001f, 0.0005f, true},
                      SliderCase{"SoundSliderUp", Kind::sound, Kind::sound, 0.9f, 0.45f, false},
                      SliderCase{"SoundSliderLeavesMusic", Kind::music, Kind::sound, 0.0f, 0.5f, false},
                      SliderCase{"MusicSliderLeavesSound", Kind::sound, Kind::music, 0.0f, 0.5f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvironmentAudioTest, AutoPlayStartsOnceAndRestartsAStoppedSourceWhenItsSliderMoves) {
  GameSettings& gs = MakeSettings();
  EnvironmentAudio& ambient = MakeAmbient(Kind::sound, 1.0f, true);
  AudioSource& source = SourceOf(ambient);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Count(AudioEventKind::Play), 1u);
  // Play on a running source does nothing, so calling it again does not throw the loop back to its
  // start.
  ambient.Play();
  EXPECT_EQ(Count(AudioEventKind::Play), 1u) << "a playing source is not restarted";
  source.Stop();
  // The music event is not this object's own, so the stopped source stays stopped; only the sound
  // slider below brings it back.
  MoveSlider(gs, Kind::music, 0.5f);
  EXPECT_FALSE(source.isPlaying());
  MoveSlider(gs, Kind::sound, 0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Count(AudioEventKind::Play), 2u);
}

TEST_F(EnvironmentAudioTest, WithoutAutoPlayOnlyPlayStarts) {
  MakeSettings();
  EnvironmentAudio& ambient = MakeAmbient(Kind::sound, 1.0f, false);
  EXPECT_EQ(Count(AudioEventKind::Play), 0u);
  ambient.Play();
  EXPECT_TRUE(SourceOf(ambient).isPlaying());
}

TEST_F(EnvironmentAudioTest, SettingsNeverLookedUpMeansNoSubscriptionAndNoOptions) {
  GameSettings& gs = world.CreateObject("GameSettings").AddComponent<GameSettings>();
  // The component exists, but the instance has not been looked up yet, and EnvironmentAudio does
  // not look it up itself.
  ASSERT_TRUE(GameSettings::IsNull());
  EnvironmentAudio& ambient = MakeAmbient(Kind::music, 0.5f, true);
  EXPECT_FALSE(ambient.subscribed());
  EXPECT_EQ(gs.OnMusicChanged.Count(), 0u);
  // The source keeps its own 1.0 instead of the component's 0.5, and autoPlay is ignored too:
  // without settings nothing is applied.
  EXPECT_FLOAT_EQ(SourceOf(ambient).volume(), 1.0f);
  EXPECT_FALSE(SourceOf(ambient).isPlaying());
  MoveSlider(gs, Kind::music, 0.2f);
  EXPECT_FLOAT_EQ(SourceOf(ambient).volume(), 1.0f);
}

TEST_F(EnvironmentAudioTest, ReactivationSubscribesAgainAndAppliesAtTheNextChange) {
  GameSettings& gs = MakeSettings();
  EnvironmentAudio& ambient = MakeAmbient(Kind::music, 0.5f, false);
  // Only the event of its own type is subscribed to; a handler on the other one would be left
  // over.
  EXPECT_EQ(gs.OnMusicChanged.Count(), 1u);
  EXPECT_EQ(gs.OnSoundChanged.Count(), 0u);
  ambient.gameObject().SetActive(false);
  EXPECT_EQ(gs.OnMusicChanged.Count(), 0u);
  // This move is missed, because the object has no subscription while inactive.
  MoveSlider(gs, Kind::music, 0.2f);
  EXPECT_FLOAT_EQ(SourceOf(ambient).volume(), 0.5f);

  ambient.gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(gs.OnMusicChanged.Count(), 1u);
  // The option now stands at 0.2, which would give 0.1, but re-activation only subscribes and the
  // old 0.5 stays.
  EXPECT_FLOAT_EQ(SourceOf(ambient).volume(), 0.5f) << "not applied at once on re-activation";
  MoveSlider(gs, Kind::music, 0.6f);
  // The next event brings the source up to date: 0.5 x 0.6 = 0.3.
  EXPECT_FLOAT_EQ(SourceOf(ambient).volume(), 0.3f);
  EXPECT_FLOAT_EQ(ambient.volumeMultiplier(), 0.6f);
}

TEST_F(EnvironmentAudioTest, ObjectWithoutASourceLogsOnceAndDoesNothing) {
  GameSettings& gs = MakeSettings();
  LogCapture log;
  GameObject& go = world.CreateObject("Bare");
  EnvironmentAudio& ambient = go.AddComponent<EnvironmentAudio>();
  // With autoPlay on, the first frame, the direct Play and the slider each give it a reason to
  // want its source, yet the log may hold one line only.
  ambient.autoPlay = true;
  Frames(1);
  ambient.Play();
  MoveSlider(gs, Kind::sound, 0.5f);
  EXPECT_EQ(log.CountContaining("no AudioSource"), 1u);
  EXPECT_TRUE(device->Events().empty());
}


TEST_F(EnvironmentAudioTest, AmbienceSceneBedsFollowTheirSliders) {
  // Both roots are set before the load, so that the paths used by the scene can be resolved while
  // it is being read.
  world.sceneManager().SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
  Audio::SetGeneratedRoot(std::string(TOVRIN_BINARY_DIR) + "/assets/generated");
  const std::string file = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/gameaudio/ambience.scene.json";
  const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(file, "ambience", -1);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ASSERT_TRUE(loaded.value().IsLoaded());
  Frames(1);
  // MakeSettings is not called in this test; the instance has to be there once the scene is
  // loaded.
  GameSettings* gs = GameSettings::Instance();
  ASSERT_NE(gs, nullptr);
  AudioSource* wind = world.FindObject("WindBed")->GetComponent<AudioSource>();
  AudioSource* water = world.FindObject("WaterBed")->GetComponent<AudioSource>();
  AudioSource* drips = world.FindObject("CaveDrips")->GetComponent<AudioSource>();
  EXPECT_TRUE(wind->isPlaying());
  EXPECT_TRUE(water->isPlaying());
  EXPECT_FALSE(drips->isPlaying());
  EXPECT_FLOAT_EQ(wind->volume(), 0.6f);
  EXPECT_FLOAT_EQ(water->volume(), 0.5f);

  // WaterBed follows the music slider and WindBed the sound slider, so one move must mute the
  // water and leave the wind at 0.6.
  MoveSlider(*gs, Kind::music, 0.0f);
  EXPECT_TRUE(DeviceMute(*water));
  EXPECT_FLOAT_EQ(water->volume(), 0.0f);
  EXPECT_FALSE(DeviceMute(*wind));
  EXPECT_FLOAT_EQ(wind->volume(), 0.6f);
  // The root was set through a static call and would outlast this world, so it is cleared for the
  // tests that follow.
  Audio::SetGeneratedRoot("");
}

}  // namespace
}  // namespace tv
