/*
 * Mirrors a component's fields onto a source of whichever audio device is installed. The fields
 * are the lasting copy; the source id is disposable and means something only together with the
 * generation it was made in. Setters and accepted plays go through Ensure, which makes a source
 * when there is none, while stops, pauses and state queries go through Live, which does not.
 * Release clears the id, so running it from both OnDestroy and the destructor does no harm.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/base/Log.h"

namespace tv {

namespace {

bool Finite(float value, const char* what, const Component& c) {
  if (std::isfinite(value)) return true;
  LogWarning("AudioSource on '", c.gameObject().name, "': ", what, " is not a finite number; kept the old value");
  return false;
}

}  // namespace

AudioSource::~AudioSource() { Release(); }

void AudioSource::OnEnable() {
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Going through Live means that disabling a component that has made no sound creates neither a
  // device nor a source.
  if (AudioSourceId id = Live()) Audio::Device().Stop(id);
}

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
  AudioDevice* device = Audio::Installed();
  // Each device numbers its sources from 1, so without the generation test an old id 1 could
  // destroy another component's source on the new device. Installed() is used so that teardown
  // does not create a device.
  if (device && _source != AudioDevice::NO_SOURCE && _generation == Audio::Generation()) device->DestroySource(_source);
  _source = AudioDevice::NO_SOURCE;
}

AudioSourceId AudioSource::Live() const {
  if (_source == AudioDevice::NO_SOURCE || _generation != Audio::Generation() || !Audio::Installed())
    return AudioDevice::NO_SOURCE;
  return _source;
}

AudioSourceId AudioSource::Ensure() {
  if (AudioSourceId id = Live()) return id;
  AudioDevice& device = Audio::Device();
  // Must follow the Device() call, which may make a device and raise the generation. A value read
  // earlier would be one behind, and the next call would make a second source.
  _generation = Audio::Generation();
  _source = device.CreateSource();
  device.SetClip(_source, _clip.Get());
  device.SetVolume(_source, _volume);
  device.SetPitch(_source, _pitch);
  device.SetLoop(_source, _loop);
  device.SetMute(_source, _mute);
  // Scene data is not clamped on load; keep the fields equal to what plays.
  _volume = device.Volume(_source);
  // A scene pitch of 20 reads back as 8. A non-finite one was refused by the device, so the field
  // takes the new source's default of 1.
  _pitch = device.Pitch(_source);
  return _source;
}

AudioSourceId AudioSource::sourceId() { return Ensure(); }

void AudioSource::SetClip(const AudioClipRef& clip) {
  _clip = clip;
  // A source just made by Ensure already has the clip; this call matters for one that existed
  // before.
  Audio::Device().SetClip(Ensure(), _clip.Get());
}

void AudioSource::SetVolume(float volume) {
  // Refused before the field is touched, so field and device keep the same value.
  if (!Finite(volume, "volume", *this)) return;
  _volume = std::clamp(volume, 0.0f, 1.0f);
  Audio::Device().SetVolume(Ensure(), _volume);
}

void AudioSource::SetPitch(float pitch) {
  if (!Finite(pitch, "pitch", *this)) return;
  _pitch = std::clamp(pitch, AudioDevice::MIN_PITCH, AudioDevice::MAX_PITCH);
  Audio::Device().SetPitch(Ensure(), _pitch);
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  Audio::Device().SetLoop(Ensure(), _loop);
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  Audio::Device().SetMute(Ensure(), _mute);
}

bool AudioSource::CanPlay(const char* operation) {
  if (isActiveAndEnabled()) return true;
  // Play and PlayOneShot share this flag, so a warning for one also silences the other.
  if (!_warnedInactive) {
    _warnedInactive = true;
    LogWarning("AudioSource on '", gameObject().name, "': ", operation,
               " ignored, the source is not active and enabled");
  }
  return false;
}

void AudioSource::PlayScaled(float volumeScale) {
  // Checked before Ensure, so a refused play does not make a device source.
  if (!CanPlay("Play")) return;
  if (!Finite(volumeScale, "play volume", *this)) return;
  Audio::Device().Play(Ensure(), std::max(volumeScale, 0.0f));
}

void AudioSource::Stop() {
  if (AudioSourceId id = Live()) Audio::Device().Stop(id);
}

void AudioSource::Pause() {
  if (AudioSourceId id = Live()) Audio::Device().Pause(id);
}

void AudioSource::Resume() {
  if (AudioSourceId id = Live()) Audio::Device().Resume(id);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) { PlayOneShot(clip.Get(), volumeScale); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!Finite(volumeScale, "one-shot volume", *this)) return;
  Audio::Device().PlayOneShot(Ensure(), std::move(clip), std::max(volumeScale, 0.0f));
}

bool AudioSource::isPlaying() const {
  AudioSourceId id = Live();
  // The id is tested first because Device() would otherwise create a device just to answer a
  // query.
  return id != AudioDevice::NO_SOURCE && Audio::Device().IsPlaying(id);
}

bool AudioSource::isPaused() const {
  AudioSourceId id = Live();
  return id != AudioDevice::NO_SOURCE && Audio::Device().IsPaused(id);
}

}  // namespace tv
