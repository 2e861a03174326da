/*
 * Keeps the settings and pause flag of each source and leaves the actual sounding to the backend's
 * virtual hooks. A setter or play call resolves its id, checks its argument, stores the new state
 * and only then calls a hook if one is needed, so the hook reads current values. Backends
 * therefore need no id checks of their own, and the pause flag is changed here alone.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/Log.h"

namespace tv {

AudioSourceId AudioDevice::CreateSource() {
  AudioSourceId id = _nextId++;
  _sources.emplace(id, AudioSourceState{});
  return id;
}

void AudioDevice::DestroySource(AudioSourceId id) {
  AudioSourceState* s = Resolve(id, "DestroySource");
  if (!s) return;
  // The order matters: the hooks still need the source's state, and s points into the map, so it
  // dangles once the entry is erased.
  StopAll(id, *s);
  Forget(id);
  _sources.erase(id);
}

bool AudioDevice::HasSource(AudioSourceId id) const { return _sources.count(id) != 0; }

const AudioSourceState* AudioDevice::Find(AudioSourceId id) const {
  auto it = _sources.find(id);
  return it == _sources.end() ? nullptr : &it->second;
}

const AudioSourceState* AudioDevice::Resolve(AudioSourceId id, const char* operation) const {
  const AudioSourceState* s = Find(id);
  // insert reports true only for a new id, so the warning is per id and not per operation: after
  // Play warns about id 7, Volume on 7 is silent. The set is mutable because const queries warn
  // too.
  if (!s && _warnedIds.insert(id).second) {
    LogWarning("Audio: ", operation, " on unknown audio source ", id, " ignored");
  }
  return s;
}

AudioSourceState* AudioDevice::Resolve(AudioSourceId id, const char* operation) {
  // The cast is sound because this overload runs only on a non-const device, whose stored states
  // are not const either.
  return const_cast<AudioSourceState*>(std::as_const(*this).Resolve(id, operation));
}

bool AudioDevice::Finite(float value, const char* what, AudioSourceId id) const {
  if (std::isfinite(value)) return true;
  LogWarning("Audio: source ", id, " rejects non-finite ", what);
  return false;
}

void AudioDevice::SetClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) {
  if (AudioSourceState* s = Resolve(id, "SetClip")) s->clip = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioDevice::Clip(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "Clip");
  return s ? s->clip : nullptr;
}

void AudioDevice::SetVolume(AudioSourceId id, float volume) {
  AudioSourceState* s = Resolve(id, "SetVolume");
  // The finite check must precede the clamp, since std::clamp hands a NaN back unchanged.
  if (!s || !Finite(volume, "volume", id)) return;
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyGain(id, *s);
}

float AudioDevice::Volume(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "Volume");
  return s ? s->volume : 0.0f;
}

void AudioDevice::SetPitch(AudioSourceId id, float pitch) {
  AudioSourceState* s = Resolve(id, "SetPitch");
  if (!s || !Finite(pitch, "pitch", id)) return;
  // No hook follows, so running sounds are not told of the change. A request for 10 is stored as
  // 8.
  s->pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
}

float AudioDevice::Pitch(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "Pitch");
  return s ? s->pitch : 1.0f;
}

void AudioDevice::SetLoop(AudioSourceId id, bool loop) {
  AudioSourceState* s = Resolve(id, "SetLoop");
  if (!s || s->loop == loop) return;
  s->loop = loop;
  ApplyLoop(id, *s);
}

bool AudioDevice::Loop(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "Loop");
  return s && s->loop;
}

void AudioDevice::SetMute(AudioSourceId id, bool mute) {
  AudioSourceState* s = Resolve(id, "SetMute");
  if (!s || s->mute == mute) return;
  s->mute = mute;
  ApplyGain(id, *s);
}

bool AudioDevice::Mute(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "Mute");
  return s && s->mute;
}

void AudioDevice::Play(AudioSourceId id, float volumeScale) {
  AudioSourceState* s = Resolve(id, "Play");
  if (!s || !Finite(volumeScale, "play volume", id)) return;
  if (s->paused) {
    // One-shots held by the pause go on with the new main sound.
    s->paused = false;
    ResumeAll(id, *s);
  }
  // The pause flag is already clear when the hook sees the state. A negative scale becomes 0, so
  // the sound starts but is silent.
  StartMain(id, *s, std::max(volumeScale, 0.0f));
}

void AudioDevice::Stop(AudioSourceId id) {
  AudioSourceState* s = Resolve(id, "Stop");
  if (!s) return;
  // Without this the source would still report itself paused with nothing left to resume.
  s->paused = false;
  StopAll(id, *s);
}

void AudioDevice::Pause(AudioSourceId id) {
  AudioSourceState* s = Resolve(id, "Pause");
  // An idle source is not marked paused; otherwise a one-shot played on it later would wait for a
  // Resume.
  if (!s || s->paused || !AnySounding(id, *s)) return;
  s->paused = true;
  PauseAll(id, *s);
}

void AudioDevice::Resume(AudioSourceId id) {
  AudioSourceState* s = Resolve(id, "Resume");
  if (!s || !s->paused) return;
  s->paused = false;
  ResumeAll(id, *s);
}

bool AudioDevice::IsPlaying(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "IsPlaying");
  // AnySounding counts held sounds as running, so the pause flag has to be tested separately.
  return s && !s->paused && AnySounding(id, *s);
}

bool AudioDevice::IsPaused(AudioSourceId id) const {
  const AudioSourceState* s = Resolve(id, "IsPaused");
  return s && s->paused;
}

void AudioDevice::PlayOneShot(AudioSourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
  AudioSourceState* s = Resolve(id, "PlayOneShot");
  if (!s || !Finite(volumeScale, "one-shot volume", id)) return;
  StartOneShot(id, *s, clip, std::max(volumeScale, 0.0f));
}

}  // namespace tv
