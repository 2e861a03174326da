#pragma once
// AudioManager: the one way music and interface/puzzle effects are played.
// It owns two sources set in the scene data: `musicSource` (looping music)
// and `effectsSource`, and follows the player's options held by GameSettings
// (saveData.options): nothing starts while the matching option is off,
// effect volumes are scaled by soundVolume, and each option event sets the
// matching source's volume and mute flag.
//
// Lifecycle: Awake sets the music source's volume to 0, so the first
// PlayMusic fades in from silence. Each time the component becomes active it
// registers its scene-loaded handler and subscribes MusicSettingsChanged /
// SoundSettingsChanged to GameSettings' OnMusicChanged / OnSoundChanged; each
// time it becomes inactive it removes the handler and, if that GameSettings
// still exists, both subscriptions (so they never pile up).
//
// Volumes: PlayMusic fades the music to 1 in 0.5 s whatever the music
// volume option (the option volume is applied by MusicSettingsChanged, i.e.
// when the slider moves); a music slider moved during that fade holds until
// the fade's next frame. The effects source's volume is the sound volume
// (soundVolume) and each effect carries only its item's volumeScale, whether
// it replaces what plays or overlaps it, so every effect is heard at
// volumeScale x soundVolume, also one started over an effect still playing.
//
// Without GameSettings in the loaded scenes the options of a first start
// (both on, both volumes 1) are used, with one warning. A missing source
// reference logs one warning and that source's operations do nothing.
// Main thread only; fades are sequences owned by this component.
#include "audio/AudioItem.h"
#include "core/Singleton.h"
#include "core/SaveData.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Events.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"

namespace tv {

class GameSettings;

class AudioManager : public Singleton<AudioManager> {
  TV_COMPONENT(AudioManager)

 public:
  enum class SourceType { music = 0, effects = 1 };

  static constexpr float MUSIC_FADE_IN_SECONDS = 0.5f;
  static constexpr float MUSIC_STOP_SECONDS = 0.3f;

  Ref<AudioSource> musicSource;
  Ref<AudioSource> effectsSource;

  // The live options (GameSettings), or those of a first start without it.
  static Options CurrentOptions();

  // Nothing while the music option is off. Otherwise fades the music source
  // to 1 over 0.5 s and starts `audio` looping at its volume scale.
  void PlayMusic(AudioItem audio);
  // Fades the music to 0 over 0.3 s; the source is stopped at the end.
  void StopMusic();
  // Replaces the fade running on that source (if any) by a new one from the
  // source's present volume. A target of 0 stops the source at the end.
  void FadeSource(SourceType type, float targetVolume, float fadeDuration);
  // Linear fade by the frame time; a duration <= 0 reaches the target in
  // its first step. Ends at the first frame after reaching the target.
  Sequence IE_FadeSource(SourceType type, float targetVolume, float fadeDuration);

  // Nothing while the sound option is off or the item has no clip. While
  // the effects source plays and `loop` is false the clip is added as an
  // overlapping one-shot; otherwise it replaces what the source plays.
  // Either way it is heard at audio.volumeScale x soundVolume.
  void PlayEffect(AudioItem audio, bool loop = false, float pitch = 1.0f);
  void PlayEffectDelayed(AudioItem audio, float delay);
  Sequence IE_PlayDelayed(AudioItem audio, float delay);
  // Stops the effects source and clears its loop flag.
  void StopEffect();
  bool IsPlayingEffect() const;

  // Every active and enabled source in the loaded scenes except the music
  // source (the level's sources and the effects source).
  void Pause();
  void Resume();

  // Option event handlers: mute exactly when the option is off, volume as given.
  void MusicSettingsChanged(float volume);
  void SoundSettingsChanged(float volume);

  // The running fade of each source; 0 when none was started.
  SequenceId musicFade() const { return _musicFade; }
  SequenceId effectsFade() const { return _effectsFade; }

  static void Reflect(Reflector<AudioManager>& r) {
    r.Field("musicSource", &AudioManager::musicSource)
        .Field("effectsSource", &AudioManager::effectsSource)
        .Method("StopMusic", &AudioManager::StopMusic)
        .Method("StopEffect", &AudioManager::StopEffect)
        .Method("Pause", &AudioManager::Pause)
        .Method("Resume", &AudioManager::Resume);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioSource* SourceOf(SourceType type) const;
  AudioSource* Music() const;
  AudioSource* Effects() const;
  void OnSceneLoaded();
  void ForEachOtherActiveSource(void (AudioSource::*operation)());

  SequenceId _musicFade = 0;
  SequenceId _effectsFade = 0;
  Ref<GameSettings> _subscribedTo;
  SubscriptionToken _musicToken = 0;
  SubscriptionToken _soundToken = 0;
  mutable bool _warnedMusic = false;
  mutable bool _warnedEffects = false;
};

}  // namespace tv

TV_ENUM_NAMES(tv::AudioManager::SourceType, "music", "effects")
