#pragma once
// AudioDevice: the sound output of the game and its sources (voices).
//
// A source is a numbered player with a clip, volume 0..1, pitch, loop and
// mute, like a speaker placed on a scene object. Play() starts the source's
// clip from its beginning, replacing what the source played before;
// PlayOneShot() adds a sound that overlaps whatever the source plays (any
// number at once). Every sound of a source is heard at its own factor (the
// one given to Play or PlayOneShot, 1 by default) times the source's volume,
// and is muted with it. Stop()
// ends everything the source plays, Pause()/Resume() hold and continue it.
// IsPlaying() is true while any of the source's sounds is audible or muted
// but running, and false while paused, after Stop() and once a non-looping
// sound has reached its end.
//
// Parameters: volume is clamped to 0..1; pitch scales speed and frequency
// (1 = as recorded), clamped to MIN_PITCH..MAX_PITCH; a non-finite value is
// rejected with a warning and the old value kept. Volume, mute and loop act
// on running sounds at once, pitch on sounds started after the change.
// Clearing loop while a looping sound runs lets it end at the end of its
// current pass; setting loop applies from the next Play().
//
// Ids are never reused by a device; 0 is never a source. Calls naming an
// unknown or destroyed source log one warning per id and do nothing (queries
// answer defaults). An empty clip (or none) plays silence: the call is
// recorded as made, nothing is heard and the sound ends at once.
//
// Threads: main thread only. Clips are held by shared ownership while a
// source refers to them or a sound of them runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio/AudioClip.h"

namespace tv {

using AudioSourceId = std::uint32_t;

struct AudioSourceState {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool paused = false;
};

class AudioDevice {
 public:
  static constexpr AudioSourceId NO_SOURCE = 0;
  static constexpr float MIN_PITCH = 0.125f;
  static constexpr float MAX_PITCH = 8.0f;

  // The silent device for headless runs and tests (see NullAudioDevice.h),
  // timed by `clock` (seconds) when one is given.
  static std::unique_ptr<AudioDevice> CreateNull(std::function<double()> clock = {});
  // SDL2_mixer output at 44.1 kHz stereo. When no audio device can be opened
  // (no sound card, SDL_AUDIODRIVER naming a missing driver) logs one warning
  // and returns the null device instead. Never returns null.
  static std::unique_ptr<AudioDevice> CreateSdlMixer();

  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  virtual ~AudioDevice() = default;

  // "null" or "sdl2_mixer".
  virtual std::string_view BackendName() const = 0;

  AudioSourceId CreateSource();
  // Stops the source's sounds and forgets it.
  void DestroySource(AudioSourceId id);
  bool HasSource(AudioSourceId id) const;
  std::size_t SourceCount() const { return _sources.size(); }

  void SetClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip);
  std::shared_ptr<const AudioClip> Clip(AudioSourceId id) const;
  void SetVolume(AudioSourceId id, float volume);
  float Volume(AudioSourceId id) const;
  void SetPitch(AudioSourceId id, float pitch);
  float Pitch(AudioSourceId id) const;
  void SetLoop(AudioSourceId id, bool loop);
  bool Loop(AudioSourceId id) const;
  void SetMute(AudioSourceId id, bool mute);
  bool Mute(AudioSourceId id) const;

  // volumeScale as for PlayOneShot; it holds for this main sound only.
  void Play(AudioSourceId id, float volumeScale = 1.0f);
  void Stop(AudioSourceId id);
  void Pause(AudioSourceId id);
  void Resume(AudioSourceId id);
  bool IsPlaying(AudioSourceId id) const;
  bool IsPaused(AudioSourceId id) const;
  // volumeScale >= 0 multiplies the source's volume (a product above 1 is
  // heard at full volume). On a paused source the sound waits for Resume().
  void PlayOneShot(AudioSourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  // Once per frame: releases finished sounds.
  virtual void Update() {}

 protected:
  // Backend hooks; ids passed are always valid sources.
  // Starts the main sound from the clip's start, replacing the old one.
  virtual void StartMain(AudioSourceId id, const AudioSourceState& state, float volumeScale) = 0;
  virtual void StartOneShot(AudioSourceId id, const AudioSourceState& state,
                            const std::shared_ptr<const AudioClip>& clip, float volumeScale) = 0;
  // Main sound and one-shots.
  virtual void StopAll(AudioSourceId id, const AudioSourceState& state) = 0;
  virtual void PauseAll(AudioSourceId id, const AudioSourceState& state) = 0;
  virtual void ResumeAll(AudioSourceId id, const AudioSourceState& state) = 0;
  // Volume or mute changed: re-apply to running sounds.
  virtual void ApplyGain(AudioSourceId id, const AudioSourceState& state) = 0;
  // Loop changed (state holds the new value): re-apply to the main sound.
  virtual void ApplyLoop(AudioSourceId id, const AudioSourceState& state) = 0;
  // Whether the source's main sound or any one-shot is still running
  // (paused counts as running).
  virtual bool AnySounding(AudioSourceId id, const AudioSourceState& state) const = 0;
  // Called before a source is forgotten, after StopAll.
  virtual void Forget(AudioSourceId id) = 0;

  const AudioSourceState* Find(AudioSourceId id) const;

 private:
  AudioSourceState* Resolve(AudioSourceId id, const char* operation);
  const AudioSourceState* Resolve(AudioSourceId id, const char* operation) const;
  bool Finite(float value, const char* what, AudioSourceId id) const;

  AudioSourceId _nextId = 1;
  std::unordered_map<AudioSourceId, AudioSourceState> _sources;
  mutable std::unordered_set<AudioSourceId> _warnedIds;
};

}  // namespace tv
