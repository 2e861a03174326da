#pragma once
// AudioSource: a component that is one source (voice) of the installed audio
// device (Audio::Device()), placed on a scene object.
//
// Serialised fields (scene data): "clip" (an asset path or null; see
// AudioClipRef), "volume" 0..1, "pitch", "loop", "mute", "playOnAwake".
// They are read through the accessors below and changed through the setters,
// which act on the device at once (also on running sounds: volume, mute and
// loop at once, pitch for sounds started after the change, as the device
// does). Setters clamp like the device: volume to 0..1, pitch to
// AudioDevice::MIN_PITCH..MAX_PITCH; a non-finite value is refused with a
// warning and the old value kept.
//
// Lifecycle: the device source is made on first use (or when the installed
// device has changed since) and gets every field then. Each time the
// component becomes active and enabled, a source with playOnAwake plays; when
// it becomes inactive or disabled its sounds stop. Destroying the component
// destroys its device source.
//
// Play/PlayOneShot on a component that is not active and enabled log one
// warning (per component) and do nothing, so an inactive object stays silent.
// A missing or unreadable clip file logs one line when it is first loaded
// and plays as silence.
//
// Main thread only.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/AssetRef.h"
#include "platform/engine/Reflection.h"

namespace tv {

// A clip named by its path below the assets root ("generated/sounds/x.wav"
// resolves into the build's generated assets, see Audio.h); loaded on first
// use and shared.
using AudioClipRef = AssetRef<const AudioClip>;

class AudioSource : public Component {
  TV_COMPONENT(AudioSource)

 public:
  AudioSource() = default;
  ~AudioSource() override;

  const AudioClipRef& clip() const { return _clip; }
  void SetClip(const AudioClipRef& clip);
  float volume() const { return _volume; }
  void SetVolume(float volume);
  float pitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool loop() const { return _loop; }
  void SetLoop(bool loop);
  bool mute() const { return _mute; }
  void SetMute(bool mute);
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }

  // Starts the clip from its beginning, replacing what the source played.
  void Play() { PlayScaled(1.0f); }
  // Play() heard at volumeScale (>= 0) times the source's volume, for this
  // sound only: the source's volume stays what it is for every sound.
  void PlayScaled(float volumeScale);
  // Ends every sound of the source (main and one-shots).
  void Stop();
  void Pause();
  void Resume();
  // Adds `clip` over whatever plays, at volumeScale (>= 0) times the
  // source's volume; an empty reference plays silence.
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // A sound of the source is running (not paused, not ended).
  bool isPlaying() const;
  bool isPaused() const;

  // The device source now backing this component (made if needed).
  AudioSourceId sourceId();

  static void Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::_volume)
        .Field("pitch", &AudioSource::_pitch)
        .Field("loop", &AudioSource::_loop)
        .Field("mute", &AudioSource::_mute)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("Resume", &AudioSource::Resume);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The live device source, made (with every field pushed) when missing or
  // made on a device that is no longer installed.
  AudioSourceId Ensure();
  // The device source when it is live on the installed device; NO_SOURCE
  // otherwise (never makes one).
  AudioSourceId Live() const;
  bool CanPlay(const char* operation);
  void Release();

  AudioClipRef _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _mute = false;
  bool _playOnAwake = false;

  AudioSourceId _source = AudioDevice::NO_SOURCE;
  std::uint64_t _generation = 0;
  bool _warnedInactive = false;
};

}  // namespace tv
