#pragma once
// NullAudioDevice: the silent twin of the audio device. It keeps the same
// state as a real device would (which sounds run, paused or ended, by the
// clip lengths and a settable clock) and records every call that starts,
// stops, pauses or resumes a sound, so tests and headless runs can assert on
// what was heard. Main thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace tv {

enum class AudioEventKind { Play, OneShot, Stop, Pause, Resume };

struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  AudioSourceId source = AudioDevice::NO_SOURCE;
  std::string clip;           // clip name; empty when the source has no clip
  float volume = 1.0f;        // the source's volume at the call
  float volumeScale = 1.0f;   // the sound's own factor (Play, OneShot; 1 for the other kinds)
  float pitch = 1.0f;
  bool loop = false;          // false for one-shots
  bool mute = false;
  double time = 0.0;          // seconds, from the clock
};

class NullAudioDevice final : public AudioDevice {
 public:
  // Oldest events are dropped beyond this many, so a long headless run stays bounded.
  static constexpr std::size_t MAX_EVENTS = 100000;

  NullAudioDevice() = default;

  // The device installed in Audio when it is the null device, else null.
  // Never makes one.
  static NullAudioDevice* Installed();

  std::string_view BackendName() const override { return "null"; }

  // The clock that times sounds, in seconds; by default a manual clock at 0
  // moved by SetTime/Advance. A clock installed here replaces the manual one.
  void SetClock(std::function<double()> clock);
  void SetTime(double seconds);
  void Advance(double seconds);
  double Now() const;

  const std::deque<AudioEvent>& Events() const { return _events; }
  std::vector<AudioEvent> EventsOf(AudioEventKind kind) const;
  void ClearEvents() { _events.clear(); }

  // Sounds of the source still running (main and one-shots, paused included).
  std::size_t RunningSounds(AudioSourceId id) const;
  // Seconds into the clip of the source's main sound (wrapped when looping);
  // negative when it has none running.
  double MainPosition(AudioSourceId id) const;

 protected:
  void StartMain(AudioSourceId id, const AudioSourceState& state, float volumeScale) override;
  void StartOneShot(AudioSourceId id, const AudioSourceState& state, const std::shared_ptr<const AudioClip>& clip,
                    float volumeScale) override;
  void StopAll(AudioSourceId id, const AudioSourceState& state) override;
  void PauseAll(AudioSourceId id, const AudioSourceState& state) override;
  void ResumeAll(AudioSourceId id, const AudioSourceState& state) override;
  void ApplyGain(AudioSourceId, const AudioSourceState&) override {}
  void ApplyLoop(AudioSourceId id, const AudioSourceState& state) override;
  bool AnySounding(AudioSourceId id, const AudioSourceState& state) const override;
  void Forget(AudioSourceId id) override { _voices.erase(id); }

 private:
  // A running sound: its position is `offset` seconds of clip at `anchor`
  // plus the time since, times the pitch, unless held.
  struct Sound {
    std::shared_ptr<const AudioClip> clip;
    double offset = 0.0;
    double anchor = 0.0;
    float pitch = 1.0f;
    bool loop = false;
    bool held = false;
    double Position(double now) const;
    bool Ended(double now) const;
  };
  struct Voices {
    bool hasMain = false;
    Sound main;
    std::vector<Sound> oneShots;
  };

  void Record(AudioEventKind kind, AudioSourceId id, const AudioSourceState& state, const std::string& clip,
              float volumeScale, bool loop);
  void Prune(Voices& v) const;

  std::function<double()> _clock;
  double _manualTime = 0.0;
  std::deque<AudioEvent> _events;
  // Mutable so queries can drop ended sounds.
  mutable std::unordered_map<AudioSourceId, Voices> _voices;
};

}  // namespace tv
