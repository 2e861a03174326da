/*
 * Drives AudioManager through music, fades, effects, pausing and option changes, and judges it by
 * the events and volumes that reach the device. Options come in through the events of GameSettings
 * and sounds through calls on the manager; both meet on the same two sources, one for music and
 * one for effects. Time passes only through Frames, at 1/60 s a frame. A fade takes one step when
 * it starts and one more on each frame, so n frames mean n + 1 steps. The last test builds a
 * manager with neither sources nor settings.
 */
#include <algorithm>
#include <cmath>
#include <fstream>

#include "GameAudioTestUtil.h"
#include "platform/engine/SceneManager.h"

namespace tv {
namespace {

using gameaudiotest::DT;
using gameaudiotest::GameAudioTest;
using gameaudiotest::LogCapture;
using Type = AudioManager::SourceType;

class AudioManagerTest : public GameAudioTest {
 protected:
  void SetUp() override {
    GameAudioTest::SetUp();
    settings = &MakeSettings();
    manager = &MakeManager();
    // Plain pointers for short test code; the world owns the sources, so they hold only while the
    // manager's sources live.
    music = manager->musicSource.Get();
    effects = manager->effectsSource.Get();
  }
  // Saves the value and then raises the change event, the route a slider takes; the manager hears
  // of it only through the second call.
  void SetSound(float volume) {
    settings->saveData.options.soundVolume = volume;
    settings->OnSoundsButton();
  }
  void SetMusic(float volume) {
    settings->saveData.options.musicVolume = volume;
    settings->OnMusicButton();
  }

  GameSettings* settings = nullptr;
  AudioManager* manager = nullptr;
  AudioSource* music = nullptr;
  AudioSource* effects = nullptr;
};

TEST_F(AudioManagerTest, MusicSourceStartsSilentAndOptionsAreFollowedFromTheStart) {
  // Music begins at 0 and is brought up by a fade, while the effects source starts at full volume.
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  // A count of 1 for each event means the manager has subscribed and did so only once.
  EXPECT_EQ(settings->OnMusicChanged.Count(), 1u);
  EXPECT_EQ(settings->OnSoundChanged.Count(), 1u);
}

struct OptionCase {
  const char* name;
  Type slider;
  float volume;
  bool muted;
};

class AudioManagerOptions : public AudioManagerTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(AudioManagerOptions, SliderSetsVolumeAndMutesExactlyWhenTheOptionIsOff) {
  const OptionCase& c = GetParam();
  AudioSource* moved = c.slider == Type::music ? music : effects;
  AudioSource* other = c.slider == Type::music ? effects : music;
  // Remembered before the change, because the two sources start at different volumes and the other
  // one must stay where it was.
  const float otherVolume = other->volume();
  if (c.slider == Type::music)
    SetMusic(c.volume);
  else
    SetSound(c.volume);
  EXPECT_FLOAT_EQ(moved->volume(), c.volume);
  // The source's own value is not enough: the device must have received it too.
  EXPECT_FLOAT_EQ(DeviceVolume(*moved), c.volume);
  EXPECT_EQ(DeviceMute(*moved), c.muted);
  EXPECT_FLOAT_EQ(DeviceVolume(*other), otherVolume);
  EXPECT_FALSE(DeviceMute(*other));
}

// An option counts as off at 0.001 and below: 0.001 mutes and 0.0011 does not. The volume is still
// passed on when muted, so SoundAtEpsilonIsOff expects both 0.001 and the mute.
INSTANTIATE_TEST_SUITE_P(Cases, AudioManagerOptions,
                         ::testing::Values(OptionCase{"SoundHalf", Type::effects, 0.5f, false},
                                           OptionCase{"SoundAtEpsilonIsOff", Type::effects, 0.001f, true},
                                           OptionCase{"SoundJustAboveEpsilon", Type::effects, 0.0011f, false},
                                           OptionCase{"SoundZero", Type::effects, 0.0f, true},
                                           OptionCase{"MusicHigh", Type::music, 0.8f, false},
                                           OptionCase{"MusicAtEpsilonIsOff", Type::music, 0.001f, true},
                                           OptionCase{"MusicZero", Type::music, 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, EveryActivationSubscribesOnceAndDeactivationUnsubscribes) {
  // Repeated, because a handler left behind on deactivation would only show as a growing count.
  for (int i = 0; i < 3; ++i) {
    manager->gameObject().SetActive(false);
    EXPECT_EQ(settings->OnSoundChanged.Count(), 0u);
    EXPECT_EQ(settings->OnMusicChanged.Count(), 0u);
    manager->gameObject().SetActive(true);
    EXPECT_EQ(settings->OnSoundChanged.Count(), 1u);
    EXPECT_EQ(settings->OnMusicChanged.Count(), 1u);
  }
  manager->SetEnabled(false);
  SetSound(0.3f);
  // While the component is disabled the slider does not reach the source, which keeps its starting
  // 1.0 and not 0.3.
  EXPECT_FLOAT_EQ(effects->volume(), 1.0f);
  manager->SetEnabled(true);
  SetSound(0.4f);
  EXPECT_FLOAT_EQ(effects->volume(), 0.4f);
}

TEST_F(AudioManagerTest, MusicOptionOffLeavesTheMusicSourceUntouched) {
  SetMusic(0.0f);
  device->ClearEvents();
  manager->PlayMusic(Clip("menu"));
  // With the option off, PlayMusic gives up before it touches the source: no clip is set, no event
  // is recorded and musicFade stays 0, meaning no fade was started.
  EXPECT_TRUE(device->Events().empty());
  EXPECT_TRUE(music->clip().empty());
  EXPECT_EQ(manager->musicFade(), 0u);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, PlayMusicLoopsAndFadesToOneInHalfASecond) {
  manager->PlayMusic(Clip("menu", 0.7f));
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "menu");
  EXPECT_TRUE(plays[0].loop);
  // The source starts at the item's volume of 0.7, and the fade then takes over from 0.
  EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
  // The fade's first step ran at once; each frame adds dt / 0.5 from 0.
  struct Step {
    int frames;
    float volume;
  };
  int done = 0;
  // Frame counts are totals from the start, so each round runs only the difference. Half a second
  // is 30 steps of 1/30: after 4 frames 5 steps are done, giving 5/30.
  for (Step s : {Step{1, 2.0f / 30}, Step{4, 5.0f / 30}, Step{14, 15.0f / 30}, Step{28, 29.0f / 30}}) {
    Frames(s.frames - done);
    done = s.frames;
    EXPECT_NEAR(music->volume(), s.volume, 1e-4f) << "after " << s.frames << " frames";
  }
  // The fade is full after 29 frames; the rest shows that it stays at 1 and that its sequence has
  // ended.
  Frames(40 - done);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  EXPECT_FALSE(manager->IsSequenceRunning(manager->musicFade()));
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, FadeToZeroLeavesTheMusicStoppedOnceItsSecondHasPassed) {
  manager->PlayMusic(Clip("menu"));
  // Lets the fade-in finish, so the fade below starts from exactly 1.
  Frames(40);
  manager->FadeSource(Type::music, 0.0f, 1.0f);
  Frames(29);
  // One second is 60 steps. The first step and 29 frames make 30, which is half way.
  EXPECT_NEAR(music->volume(), 0.5f, 1e-4f);
  EXPECT_TRUE(music->isPlaying());
  // 62 frames in total, just past the 60 steps. Reaching zero also stops the source, once, so
  // silent music does not go on running.
  Frames(33);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(Count(AudioEventKind::Stop), 1u);
}

TEST_F(AudioManagerTest, StopMusicFadesOutInAThirdOfASecond) {
  manager->PlayMusic(Clip("menu"));
  Frames(40);
  manager->StopMusic();
  // A third of a second is 20 steps: 17 are done here, so it still plays, and the 4 frames below
  // carry it past the end.
  Frames(16);
  EXPECT_TRUE(music->isPlaying());
  Frames(4);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, NewFadeReplacesTheRunningOneFromTheVolumeItReached) {
  manager->PlayMusic(Clip("menu"));
  // 15 steps of 1/30 bring the music to 0.5, half way up when the next fade cuts in.
  Frames(14);
  ASSERT_NEAR(music->volume(), 0.5f, 1e-4f);
  // Kept now, because musicFade refers to the new sequence once FadeSource has been called.
  const SequenceId first = manager->musicFade();
  manager->FadeSource(Type::music, 0.0f, 0.5f);
  EXPECT_FALSE(manager->IsSequenceRunning(first));
  // The new fade starts from the 0.5 that was reached, not from 1, and its first step runs inside
  // the call: 0.5 less 1/30 of itself is about 0.483. Fourteen more frames make 15 of its 30
  // steps, which gives 0.25.
  EXPECT_NEAR(music->volume(), 0.5f * (1.0f - 1.0f / 30), 1e-4f);
  Frames(14);
  EXPECT_NEAR(music->volume(), 0.25f, 1e-4f);
  Frames(20);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, FadesOfTheTwoSourcesRunSideBySide) {
  manager->PlayEffect(Clip("hum", 1.0f, 10.0), true, 1.0f);
  manager->PlayMusic(Clip("menu"));
  // A quarter of a second is 15 steps, so after 20 frames this fade has ended and stopped its
  // source, while the music stands at 21 of its 30 steps. Each source has its own fade, and one
  // does not cancel the other.
  manager->FadeSource(Type::effects, 0.0f, 0.25f);
  Frames(20);
  EXPECT_FALSE(effects->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->volume(), 21.0f / 30, 1e-4f);
}

TEST_F(AudioManagerTest, MusicSliderDuringTheFadeHoldsOnlyUntilTheNextFrameButTheMuteHolds) {
  manager->PlayMusic(Clip("menu"));
  Frames(5);
  SetMusic(0.0f);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_TRUE(DeviceMute(*music));
  Frames(1);
  // The fade goes on from its own progress and not from the source's volume: 6/30 before the
  // slider moved, 7/30 one frame later. The mute is a separate flag that the fade does not write,
  // so the music stays silent although its volume rises.
  EXPECT_NEAR(music->volume(), 7.0f / 30, 1e-4f);
  EXPECT_TRUE(DeviceMute(*music));
}

// Two effects on the effects source, the second while the first plays; the
// sound volume may move between them (the slider, through the option event).
struct EffectVolumeCase {
  const char* name;
  float soundVolume;  // when the first starts
  float soundAfter;   // when the second starts
  // The scales are the clips' own volumes, kept apart from the sound option.
  float firstScale;
  float secondScale;
};

class AudioManagerEffects : public AudioManagerTest, public ::testing::WithParamInterface<EffectVolumeCase> {};

// What the device makes of a sound: its own factor times the source's volume, at most 1.
float Heard(const AudioEvent& e) { return std::min(1.0f, e.volume * e.volumeScale); }

// No frame runs in this test, so the first effect still sounds when the second one starts. The
// first finds the source idle and becomes a Play; the second must not cut it off and becomes a
// OneShot.
TEST_P(AudioManagerEffects, AnEffectOverAPlayingOneIsHeardAtItsScaleTimesTheSoundVolume) {
  const EffectVolumeCase& c = GetParam();
  SetSound(c.soundVolume);
  manager->PlayEffect(Clip("enter", c.firstScale), false, 1.0f);
  // The slider moves the source's volume, which acts on both sounds, so the second effect must be
  // heard at the new level without being scaled twice.
  SetSound(c.soundAfter);
  manager->PlayEffect(Clip("click", c.secondScale), false, 1.0f);
  auto plays = device->EventsOf(AudioEventKind::Play);
  auto shots = device->EventsOf(AudioEventKind::OneShot);
  ASSERT_EQ(plays.size(), 1u);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(plays[0].clip, "enter");
  EXPECT_FLOAT_EQ(Heard(plays[0]), std::min(1.0f, c.firstScale * c.soundVolume));
  EXPECT_EQ(shots[0].clip, "click");
  EXPECT_FLOAT_EQ(Heard(shots[0]), std::min(1.0f, c.secondScale * c.soundAfter));
  // The source holds the sound volume, so the first effect follows the slider at its own scale.
  EXPECT_FLOAT_EQ(DeviceVolume(*effects), c.soundAfter);
  EXPECT_EQ(device->RunningSounds(effects->sourceId()), 2u);
  EXPECT_TRUE(manager->IsPlayingEffect());
}

// HalfVolume gives 0.8 x 0.5 = 0.4 and 0.6 x 0.5 = 0.3. LoudScales gives 1.35 and 1.8, both capped
// at 1. SliderRaised starts the first at 0.5 x 0.2 = 0.1 and the second at 0.7 x 0.8 = 0.56.
INSTANTIATE_TEST_SUITE_P(Cases, AudioManagerEffects,
                         ::testing::Values(EffectVolumeCase{"FullVolume", 1.0f, 1.0f, 1.0f, 1.0f},
                                           EffectVolumeCase{"HalfVolume", 0.5f, 0.5f, 0.8f, 0.6f},
                                           EffectVolumeCase{"LoudScales", 0.9f, 0.9f, 1.5f, 2.0f},
                                           EffectVolumeCase{"QuietFirstEffect", 0.6f, 0.6f, 0.25f, 1.0f},
                                           EffectVolumeCase{"SliderLowered", 1.0f, 0.3f, 1.0f, 1.0f},
                                           EffectVolumeCase{"SliderRaised", 0.2f, 0.8f, 0.5f, 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, EffectsAreIgnoredWithTheSoundOffOrWithoutAClip) {
  LogCapture log;
  manager->PlayEffect(AudioItem{}, false, 1.0f);
  EXPECT_TRUE(device->Events().empty());
  SetSound(0.0f);
  manager->PlayEffect(Clip("enter"), false, 1.0f);
  EXPECT_TRUE(device->Events().empty());
  // A missing clip and a sound option at zero are normal states here, not errors, so neither may
  // log.
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioManagerTest, LoopingEffectReplacesWhatPlaysAndSceneLoadClearsTheLoop) {
  manager->PlayEffect(Clip("enter"), false, 1.0f);
  // A looping effect takes the source over with a Play even though "enter" still sounds; it is not
  // laid over it as a OneShot.
  manager->PlayEffect(Clip("hum"), true, 1.25f);
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[1].clip, "hum");
  EXPECT_TRUE(plays[1].loop);
  EXPECT_FLOAT_EQ(plays[1].pitch, 1.25f);
  EXPECT_TRUE(Count(AudioEventKind::OneShot) == 0u);

  const auto scene = dir.path / "empty.scene.json";
  std::ofstream(scene) << R"({"objects": []})";
  // value_or turns a failed load into an empty handle, so failure and a scene that is not loaded
  // end in the same assertion.
  ASSERT_TRUE(world.sceneManager().LoadSceneFileNow(scene.string(), "empty", -1).value_or(SceneHandle{}).IsLoaded());
  EXPECT_FALSE(effects->loop());
  // The scene load clears only the loop flag: the hum is not cut off, but it will not start
  // another round.
  EXPECT_TRUE(effects->isPlaying());
}

TEST_F(AudioManagerTest, StopEffectStopsAndClearsTheLoop) {
  manager->PlayEffect(Clip("hum"), true, 1.0f);
  manager->StopEffect();
  EXPECT_FALSE(manager->IsPlayingEffect());
  EXPECT_FALSE(effects->loop());
  EXPECT_EQ(Count(AudioEventKind::Stop), 1u);
}

TEST_F(AudioManagerTest, DelayedEffectPlaysAfterItsDelay) {
  manager->PlayEffectDelayed(Clip("open"), 0.5f);
  // The delay of 0.5 s is 30 frames; 28 is just short of it and 32 just past it, which leaves room
  // for rounding.
  Frames(28);
  EXPECT_EQ(Count(AudioEventKind::Play), 0u);
  Frames(4);
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "open");
  EXPECT_FALSE(plays[0].loop);
}

TEST_F(AudioManagerTest, PauseAndResumeSpareTheMusicAndInactiveSources) {
  manager->PlayMusic(Clip("menu"));
  manager->PlayEffect(Clip("hum"), true, 1.0f);
  AudioSource& ambient = MakePlayingSource("Ambient", Clip("wind"));
  AudioSource& hidden = MakePlayingSource("Hidden", Clip("wind"));
  // This source was playing when its object was switched off, so it would be an easy one to pause
  // or resume by mistake.
  hidden.gameObject().SetActive(false);
  device->ClearEvents();

  manager->Pause();
  EXPECT_TRUE(ambient.isPaused());
  EXPECT_TRUE(effects->isPaused());
  EXPECT_TRUE(music->isPlaying());
  // Two events: the ambient source and the effects source. The music plays on through the pause,
  // and the hidden source is passed over.
  EXPECT_EQ(Count(AudioEventKind::Pause), 2u);
  manager->Resume();
  EXPECT_TRUE(ambient.isPlaying());
  EXPECT_TRUE(effects->isPlaying());
  EXPECT_EQ(Count(AudioEventKind::Resume), 2u);
}

TEST_F(AudioManagerTest, MissingClipFileLogsOnceAndPlaysSilence) {
  AudioItem missing;
  missing.clip = AudioClipRef((dir.path / "lost" / "door_gone.wav").string());
  LogCapture log;
  manager->PlayEffect(missing, false, 1.0f);
  manager->PlayEffect(missing, false, 1.0f);
  // Two requests but one line in the log: the missing file is reported the first time only.
  EXPECT_EQ(log.CountContaining("door_gone"), 1u);
  // The device records both as Play, not as Play and OneShot, because a clip without sound leaves
  // the source idle.
  EXPECT_EQ(Count(AudioEventKind::Play), 2u);
  EXPECT_FALSE(manager->IsPlayingEffect());
}

// Uses no fixture, so it registers the components and sets up the audio itself.
TEST(AudioManagerAlone, MissingSourcesAndSettingsAreLoggedNotFatal) {
  RegisterGameAudioComponents();
  // With no device given, the null device is the one installed, as the last check inside the block
  // relies on.
  Audio::Install(nullptr);
  {
    World world;
    LogCapture log;
    AudioManager& manager = world.CreateObject("Audio").AddComponent<AudioManager>();
    manager.PlayMusic(AudioItem{});
    manager.PlayEffect(AudioItem{AudioClipRef("sounds/x.wav"), 1.0f}, false, 1.0f);
    manager.FadeSource(AudioManager::SourceType::effects, 0.0f, 1.0f);
    manager.Pause();
    EXPECT_FALSE(manager.IsPlayingEffect());
    EXPECT_GE(log.CountContaining("no music source"), 1u);
    // A missing source is logged once however often it is needed: PlayEffect and FadeSource both
    // ask for the effects source here, yet one line is expected.
    EXPECT_EQ(log.CountContaining("no music source"), 1u);
    EXPECT_EQ(log.CountContaining("no effects source"), 1u);
    EXPECT_TRUE(NullAudioDevice::Installed()->Events().empty());
  }
  Audio::Shutdown();
}

}  // namespace
}  // namespace tv
