/*
 * Drives NullAudioDevice directly, without components or a world. Each test starts with a new
 * device, one source, ten seconds of "music" and half a second of "click", and moves the device
 * clock with Advance, so the expected states follow from plain sums of times. Results are read
 * from the running sounds, the main position and the event log. Two tables cover the play, pause
 * and stop transitions and the limits of volume and pitch; the closing tests deal with source ids,
 * an outside clock and the size of the log.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>

#include "AudioTestUtil.h"
#include "platform/backend/null/audio/NullAudioDevice.h"

namespace tv {
namespace {

using audiotest::LogCapture;
using audiotest::ToneClip;

class NullAudioDeviceTest : public ::testing::Test {
 protected:
  NullAudioDevice device;
  // Members are initialised in the order of declaration, so `device` has to stay above this line.
  AudioSourceId source = device.CreateSource();
  std::shared_ptr<const AudioClip> music = ToneClip("music", 10.0);
  std::shared_ptr<const AudioClip> click = ToneClip("click", 0.5);
};

TEST_F(NullAudioDeviceTest, CreateNullGivesTheNullBackend) {
  EXPECT_EQ(AudioDevice::CreateNull()->BackendName(), "null");
}

TEST_F(NullAudioDeviceTest, OneShotsOverlapTheMainSoundAndEachOther) {
  device.SetClip(source, music);
  device.SetVolume(source, 0.8f);
  device.Play(source);
  device.Advance(0.1);
  device.PlayOneShot(source, click, 0.5f);
  device.Advance(0.1);
  device.PlayOneShot(source, click, 1.0f);
  device.PlayOneShot(source, click, 0.25f);
  EXPECT_EQ(device.RunningSounds(source), 4u);
  EXPECT_TRUE(device.IsPlaying(source));
  // The position counts only the time since Play, 0.1 + 0.1, and the one-shots do not move it.
  EXPECT_DOUBLE_EQ(device.MainPosition(source), 0.2);

  auto shots = device.EventsOf(AudioEventKind::OneShot);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].clip, "click");
  EXPECT_EQ(shots[0].source, source);
  EXPECT_FLOAT_EQ(shots[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);
  // Events carry the device time at which they were recorded, so the two later shots both say 0.2.
  EXPECT_DOUBLE_EQ(shots[0].time, 0.1);
  EXPECT_DOUBLE_EQ(shots[2].time, 0.2);
  EXPECT_FLOAT_EQ(shots[2].volumeScale, 0.25f);

  // The clock now reads 0.65. The first click ran from 0.1 to 0.6, the other two last until 0.7.
  device.Advance(0.45);  // the first one-shot has ended
  EXPECT_EQ(device.RunningSounds(source), 3u);
  // At 0.75 only the music is left.
  device.Advance(0.1);
  EXPECT_EQ(device.RunningSounds(source), 1u);
}

TEST_F(NullAudioDeviceTest, OneShotAloneMakesTheSourcePlayUntilItEnds) {
  device.PlayOneShot(source, click);
  EXPECT_TRUE(device.IsPlaying(source));
  // Exactly the length of the clip: a sound counts as ended at its end point, not just after it.
  device.Advance(0.5);
  EXPECT_FALSE(device.IsPlaying(source));
}

TEST_F(NullAudioDeviceTest, PlayReplacesTheMainSoundButKeepsOneShots) {
  device.SetClip(source, music);
  device.Play(source);
  device.PlayOneShot(source, click);
  device.Advance(0.2);
  device.Play(source);
  EXPECT_DOUBLE_EQ(device.MainPosition(source), 0.0);
  // The restarted music takes the place of the old one, and the click with 0.3 seconds left runs
  // on. A count of 3 would mean that Play had added a sound.
  EXPECT_EQ(device.RunningSounds(source), 2u);
}

enum class Op { Play, Stop, Pause, Resume, Wait1s };

// `ops` run in order on a stopped source with a three-second clip; the two flags are the state
// expected after the last one.
struct StateCase {
  const char* label;
  std::vector<Op> ops;
  bool playing;
  bool paused;
};

class NullAudioDeviceStates : public NullAudioDeviceTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NullAudioDeviceStates, FollowsPlayStopPauseResume) {
  auto clip = ToneClip("three", 3.0);
  device.SetClip(source, clip);
  for (Op op : GetParam().ops) {
    switch (op) {
      case Op::Play: device.Play(source); break;
      case Op::Stop: device.Stop(source); break;
      case Op::Pause: device.Pause(source); break;
      case Op::Resume: device.Resume(source); break;
      case Op::Wait1s: device.Advance(1.0); break;
    }
  }
  EXPECT_EQ(device.IsPlaying(source), GetParam().playing);
  EXPECT_EQ(device.IsPaused(source), GetParam().paused);
}

using enum Op;
// In "pause holds the clock" the sound runs 1 s, is held for 3 s and runs 1 s more, so 2 of its 3
// seconds are used and it still plays. In "ends after the held time" 1 + 2 seconds are played over
// 4 seconds of clock time, which is the whole clip. A paused source does not count as playing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullAudioDeviceStates,
    ::testing::Values(StateCase{"fresh", {}, false, false}, StateCase{"played", {Play}, true, false},
                      StateCase{"paused", {Play, Pause}, false, true},
                      StateCase{"resumed", {Play, Pause, Resume}, true, false},
                      StateCase{"stopped", {Play, Stop}, false, false},
                      StateCase{"stopped while paused", {Play, Pause, Stop}, false, false},
                      StateCase{"resume after stop does nothing", {Play, Stop, Resume}, false, false},
                      StateCase{"pause without sound does nothing", {Pause}, false, false},
                      StateCase{"played to its end", {Play, Wait1s, Wait1s, Wait1s}, false, false},
                      StateCase{"pause holds the clock", {Play, Wait1s, Pause, Wait1s, Wait1s, Wait1s, Resume, Wait1s}, true,
                                false},
                      StateCase{"ends after the held time", {Play, Wait1s, Pause, Wait1s, Resume, Wait1s, Wait1s}, false,
                                false},
                      StateCase{"play while paused restarts", {Play, Pause, Play}, true, false}),
    [](const auto& info) {
      std::string n;
      for (const char* c = info.param.label; *c; ++c) n += std::isalnum(*c) ? *c : '_';
      return n;
    });

TEST_F(NullAudioDeviceTest, PauseAndResumeHoldOneShotsToo) {
  device.PlayOneShot(source, click);
  device.Advance(0.25);
  device.Pause(source);
  // Far longer than the clip, so a click that ran on during the pause would be gone.
  device.Advance(10.0);
  EXPECT_EQ(device.RunningSounds(source), 1u);
  device.Resume(source);
  // 0.25 + 0.2 = 0.45 of the 0.5 seconds are played; the next step brings it to 0.51.
  device.Advance(0.2);
  EXPECT_TRUE(device.IsPlaying(source));
  device.Advance(0.06);
  EXPECT_FALSE(device.IsPlaying(source));
}

TEST_F(NullAudioDeviceTest, OneShotOnPausedSourceWaitsForResume) {
  device.SetClip(source, music);
  device.Play(source);
  device.Pause(source);
  device.PlayOneShot(source, click);
  // Twice the length of the click, yet it must not have started while the source is paused.
  device.Advance(1.0);
  EXPECT_EQ(device.RunningSounds(source), 2u);
  device.Resume(source);
  // The click has run 0.4 of its 0.5 seconds since Resume, so it is still there beside the music.
  device.Advance(0.4);
  EXPECT_EQ(device.RunningSounds(source), 2u);
}

TEST_F(NullAudioDeviceTest, LoopingSoundKeepsPlayingAndRecordsTheFlag) {
  device.SetClip(source, click);
  device.SetLoop(source, true);
  device.Play(source);
  // 200 full passes of 0.5 seconds and 0.2 into the next one. The position is compared with a
  // tolerance because the remainder of such a sum is not exact.
  device.Advance(100.2);
  EXPECT_TRUE(device.IsPlaying(source));
  EXPECT_NEAR(device.MainPosition(source), 0.2, 1e-9);
  // Further passes of a loop record no new Play event.
  ASSERT_EQ(device.EventsOf(AudioEventKind::Play).size(), 1u);
  EXPECT_TRUE(device.EventsOf(AudioEventKind::Play)[0].loop);
}

TEST_F(NullAudioDeviceTest, ClearingLoopEndsAtTheEndOfTheCurrentPass) {
  device.SetClip(source, click);
  device.SetLoop(source, true);
  device.Play(source);
  device.Advance(1.1);  // 0.1 s into the third pass
  device.SetLoop(source, false);
  // 0.45 seconds into the third pass, so the sound must go on. The next step passes its end at 1.5
  // seconds, and no fourth pass may begin.
  device.Advance(0.35);
  EXPECT_TRUE(device.IsPlaying(source));
  device.Advance(0.06);
  EXPECT_FALSE(device.IsPlaying(source));
}

TEST_F(NullAudioDeviceTest, PitchChangesHowLongASoundLasts) {
  device.SetClip(source, click);
  device.SetPitch(source, 2.0f);
  device.Play(source);
  // At pitch 2 the half-second click lasts 0.25 seconds: it is running at 0.24 and over at 0.26.
  device.Advance(0.24);
  EXPECT_TRUE(device.IsPlaying(source));
  device.Advance(0.02);
  EXPECT_FALSE(device.IsPlaying(source));
  EXPECT_FLOAT_EQ(device.EventsOf(AudioEventKind::Play)[0].pitch, 2.0f);
}

TEST_F(NullAudioDeviceTest, MuteKeepsTheSoundRunningAndIsRecorded) {
  device.SetClip(source, music);
  // Set before Play, because the event records the settings in force when the sound starts.
  device.SetMute(source, true);
  device.Play(source);
  EXPECT_TRUE(device.IsPlaying(source));
  EXPECT_TRUE(device.Mute(source));
  EXPECT_TRUE(device.Events().back().mute);
}

TEST_F(NullAudioDeviceTest, EmptyOrMissingClipIsRecordedButSilent) {
  device.Play(source);
  device.SetClip(source, AudioClip::Empty("gone"));
  device.Play(source);
  // Three ways to have nothing to play: no clip set, an empty clip and a null pointer. All of them
  // are recorded, and none leaves a running sound.
  device.PlayOneShot(source, nullptr);
  EXPECT_FALSE(device.IsPlaying(source));
  ASSERT_EQ(device.Events().size(), 3u);
  EXPECT_EQ(device.Events()[0].clip, "");
  EXPECT_EQ(device.Events()[1].clip, "gone");
}

// Volume and pitch are both checked in each case, so a setter that disturbs the other value is
// caught.
struct ParameterCase {
  const char* label;
  std::function<void(AudioDevice&, AudioSourceId)> set;
  float volume;
  float pitch;
  std::size_t logLines;
};

class NullAudioDeviceParameters : public NullAudioDeviceTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(NullAudioDeviceParameters, AreClampedOrRejected) {
  LogCapture log;
  GetParam().set(device, source);
  EXPECT_FLOAT_EQ(device.Volume(source), GetParam().volume);
  EXPECT_FLOAT_EQ(device.Pitch(source), GetParam().pitch);
  EXPECT_EQ(log.lines.size(), GetParam().logLines);
}

// Zero or huge pitch and volumes out of range are moved to the nearest limit without a log line.
// NaN and infinity are refused with one line, and the default 1 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullAudioDeviceParameters,
    ::testing::Values(
        ParameterCase{"volume", [](AudioDevice& d, AudioSourceId s) { d.SetVolume(s, 0.25f); }, 0.25f, 1.0f, 0},
        ParameterCase{"volume above one", [](AudioDevice& d, AudioSourceId s) { d.SetVolume(s, 3.0f); }, 1.0f, 1.0f, 0},
        ParameterCase{"negative volume", [](AudioDevice& d, AudioSourceId s) { d.SetVolume(s, -1.0f); }, 0.0f, 1.0f, 0},
        ParameterCase{"NaN volume", [](AudioDevice& d, AudioSourceId s) { d.SetVolume(s, std::nanf("")); }, 1.0f, 1.0f, 1},
        ParameterCase{"pitch", [](AudioDevice& d, AudioSourceId s) { d.SetPitch(s, 1.5f); }, 1.0f, 1.5f, 0},
        ParameterCase{"zero pitch", [](AudioDevice& d, AudioSourceId s) { d.SetPitch(s, 0.0f); }, 1.0f,
                      AudioDevice::MIN_PITCH, 0},
        ParameterCase{"huge pitch", [](AudioDevice& d, AudioSourceId s) { d.SetPitch(s, 1e9f); }, 1.0f,
                      AudioDevice::MAX_PITCH, 0},
        ParameterCase{"infinite pitch", [](AudioDevice& d, AudioSourceId s) { d.SetPitch(s, INFINITY); }, 1.0f, 1.0f, 1}),
    [](const auto& info) {
      std::string n;
      for (const char* c = info.param.label; *c; ++c) n += std::isalnum(*c) ? *c : '_';
      return n;
    });

TEST_F(NullAudioDeviceTest, UnknownSourceLogsOnceAndDoesNothing) {
  LogCapture log;
  // From here on `source` is a stale id, and the calls on it must be ignored and not crash.
  device.DestroySource(source);
  device.Play(source);
  device.SetVolume(source, 0.5f);
  device.PlayOneShot(source, click);
  EXPECT_FALSE(device.IsPlaying(source));
  device.Play(AudioDevice::NO_SOURCE);
  // Four calls used the destroyed id and gave one line between them, so the warning comes once for
  // each id and not for each call.
  EXPECT_EQ(log.lines.size(), 2u);  // one for the destroyed id, one for 0
  EXPECT_EQ(device.EventsOf(AudioEventKind::Play).size(), 0u);
}

TEST_F(NullAudioDeviceTest, IdsAreNotReused) {
  AudioSourceId second = device.CreateSource();
  device.DestroySource(second);
  // A new source must not get the id of a destroyed one, or an old id still held somewhere would
  // control the wrong sound.
  EXPECT_NE(device.CreateSource(), second);
  EXPECT_NE(second, AudioDevice::NO_SOURCE);
}

TEST_F(NullAudioDeviceTest, InstalledClockTimesEvents) {
  double now = 42.0;
  // The clock reads `now` by reference, so assigning to the variable moves the device time without
  // Advance.
  device.SetClock([&now] { return now; });
  device.SetClip(source, click);
  device.Play(source);
  now = 42.6;
  // 0.6 seconds have passed, more than the 0.5 of the click, and the query alone has to notice
  // that.
  EXPECT_FALSE(device.IsPlaying(source));
  // The event keeps the time at which the sound started, not the time of the query.
  EXPECT_DOUBLE_EQ(device.Events().back().time, 42.0);
}

TEST_F(NullAudioDeviceTest, EventLogIsBounded) {
  device.SetClip(source, click);
  // Stop is recorded even when nothing plays, so each pass adds one event and the loop goes five
  // past the limit.
  for (std::size_t i = 0; i < NullAudioDevice::MAX_EVENTS + 5; ++i) device.Stop(source);
  EXPECT_EQ(device.Events().size(), NullAudioDevice::MAX_EVENTS);
}

}  // namespace
}  // namespace tv
