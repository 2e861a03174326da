#pragma once
// EnvironmentAudio: keeps the AudioSource on its own object in step with the
// player's options (GameSettings), for the ambient sounds of the levels. It
// counts as music or as sound (`type`); the source's volume is `volume` times
// that option's volume, and it is muted while that option is off. It does not
// go through AudioManager.
//
// Lifecycle: each time it becomes active, if GameSettings has already been
// found by its accessor (GameSettings::IsNull() false), it subscribes
// SettingsChanged to OnMusicChanged or OnSoundChanged; each time it becomes
// inactive it drops that subscription. On first activation (Start), under the
// same condition, it takes the option volume and runs Init. Re-activation
// therefore applies the options only at the next option change.
//
// Init re-applies volume and mute and, with `autoPlay`, plays (unless
// already playing), so a self-starting source that has stopped starts again
// when the player moves its slider. An object without an AudioSource logs
// one warning and does nothing.
//
// Scene data: "audioType" ("music" or "sound"; the entry's "type" key names
// the component), "volume", "autoPlay". Main thread only.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Events.h"
#include "platform/engine/Reflection.h"

namespace tv {

class GameSettings;

class EnvironmentAudio : public Component {
  TV_COMPONENT(EnvironmentAudio)

 public:
  enum class MyAudioType { music = 0, sound = 1 };

  MyAudioType type = MyAudioType::sound;
  float volume = 1.0f;
  bool autoPlay = false;

  // Plays the source unless it is already playing (random ambient triggers).
  void Play();
  // Volume = volume x the option volume last applied; mute = option off;
  // then Play when autoPlay.
  void Init();
  // Handler of the option event of its type.
  void SettingsChanged(float newVolume);

  float volumeMultiplier() const { return _volumeMultiplier; }
  // Whether it now follows an option event.
  bool subscribed() const;

  static void Reflect(Reflector<EnvironmentAudio>& r) {
    r.Field("audioType", &EnvironmentAudio::type)
        .Field("volume", &EnvironmentAudio::volume)
        .Field("autoPlay", &EnvironmentAudio::autoPlay)
        .Method("Play", &EnvironmentAudio::Play);
  }

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  AudioSource* Source();
  bool OptionOn() const;

  Ref<AudioSource> _source;
  float _volumeMultiplier = 1.0f;
  Ref<GameSettings> _subscribedTo;
  SubscriptionToken _token = 0;
  bool _warnedNoSource = false;
};

}  // namespace tv

TV_ENUM_NAMES(tv::EnvironmentAudio::MyAudioType, "music", "sound")
