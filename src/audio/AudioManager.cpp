/*
 * Drives one music source and one effects source by the player's options. Play calls read the
 * options at that moment, while option events set volume and mute on sources that may already be
 * playing. FadeSource runs volume changes as sequences and tracks one per source. Music() and
 * Effects() give null for a missing source, and their callers then do nothing.
 */
#include "audio/AudioManager.h"

#include <cctype>

#include "core/GameSettings.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/math/Scalar.h"

namespace tv {

namespace {

constexpr const char* SCENE_LOADED_KEY = "AudioManager.OnSceneLoaded";

}  // namespace

Options AudioManager::CurrentOptions() {
  if (GameSettings* settings = GameSettings::Instance()) return settings->saveData.options;
  LogOnce("AudioManager.NoGameSettings", "no GameSettings in the loaded scenes: audio follows the first-start options");
  return Options::FirstStart();
}

// --- lifecycle -------------------------------------------------------------------

void AudioManager::Awake() {
  if (AudioSource* music = Music()) music->SetVolume(0.0f);
}

void AudioManager::OnEnable() {
  World::Current().sceneManager().AddSceneLoaded(this, SCENE_LOADED_KEY, [this](SceneHandle) { OnSceneLoaded(); });
  // Without settings the component follows no option changes until it is next enabled, even if a
  // GameSettings appears later.
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("AudioManager: no GameSettings to follow the sound and music options of");
    return;
  }
  // Kept so that OnDisable unsubscribes from this very object, whatever Instance() returns by
  // then.
  _subscribedTo = settings;
  _musicToken = settings->OnMusicChanged.Subscribe(this, [this](float volume) { MusicSettingsChanged(volume); });
  _soundToken = settings->OnSoundChanged.Subscribe(this, [this](float volume) { SoundSettingsChanged(volume); });
}

void AudioManager::OnDisable() {
  if (World::HasCurrent()) World::Current().sceneManager().RemoveSceneLoaded(this, SCENE_LOADED_KEY);
  if (GameSettings* settings = _subscribedTo.Get()) {
    settings->OnMusicChanged.Unsubscribe(_musicToken);
    settings->OnSoundChanged.Unsubscribe(_soundToken);
  }
  _subscribedTo.Reset();
  _musicToken = _soundToken = 0;
}

void AudioManager::OnSceneLoaded() {
  // A looping effect started in the scene before ends with its clip.
  AudioSource* effects = Effects();
  if (effects && effects->loop()) effects->SetLoop(false);
}

// --- sources ---------------------------------------------------------------------

AudioSource* AudioManager::Music() const {
  AudioSource* s = musicSource.Get();
  if (!s && !_warnedMusic) {
    _warnedMusic = true;
    LogWarning("AudioManager on '", gameObject().name, "': no music source set; music is not played");
  }
  return s;
}

AudioSource* AudioManager::Effects() const {
  AudioSource* s = effectsSource.Get();
  if (!s && !_warnedEffects) {
    _warnedEffects = true;
    LogWarning("AudioManager on '", gameObject().name, "': no effects source set; effects are not played");
  }
  return s;
}

AudioSource* AudioManager::SourceOf(SourceType type) const {
  return type == SourceType::effects ? Effects() : Music();
}

// --- music -----------------------------------------------------------------------

void AudioManager::PlayMusic(AudioItem audio) {
  if (!CurrentOptions().music) return;
  AudioSource* music = Music();
  if (!music) return;
  FadeSource(SourceType::music, 1.0f, MUSIC_FADE_IN_SECONDS);
  music->SetLoop(true);
  music->SetClip(audio.clip);
  music->SetVolume(audio.volumeScale);
  music->Play();
}

void AudioManager::StopMusic() { FadeSource(SourceType::music, 0.0f, MUSIC_STOP_SECONDS); }

void AudioManager::FadeSource(SourceType type, float targetVolume, float fadeDuration) {
  SequenceId& running = type == SourceType::effects ? _effectsFade : _musicFade;
  // Two fades would both write the volume each frame. Stopping the old one also cancels the Stop
  // at its end, so music started during StopMusic's fade is not cut off by it.
  if (running != 0) StopSequence(running);
  running = 0;
  running = StartSequence(IE_FadeSource(type, targetVolume, fadeDuration));
}

Sequence AudioManager::IE_FadeSource(SourceType type, float targetVolume, float fadeDuration) {
  // Held as a Ref because the source may be destroyed while the sequence waits; it is tested again
  // after each wait.
  Ref<AudioSource> source = SourceOf(type);
  if (!source) co_return;
  const float startVolume = source->volume();
  float t = 0.0f;
  do {
    // With a duration of 0.5 s and frames of 0.125 s, t grows by 0.25 a frame and reaches 1 in
    // four steps. A duration of 0 or less goes straight to 1, which avoids dividing by zero.
    t = fadeDuration > 0.0f ? t + Time::deltaTime / fadeDuration : 1.0f;
    source->SetVolume(Lerp(startVolume, targetVolume, t));
    co_await NextFrame{};
    if (!source) co_return;
  } while (t < 1.0f);
  // Compares the requested target, not the computed volume, so rounding in the fade cannot upset
  // the exact test.
  if (targetVolume == 0.0f) source->Stop();
}

// --- effects ---------------------------------------------------------------------

void AudioManager::PlayEffect(AudioItem audio, bool loop, float pitch) {
  const Options options = CurrentOptions();
  if (!options.sound || audio.clip.empty()) return;
  AudioSource* effects = Effects();
  if (!effects) return;
  effects->SetPitch(pitch);
  // The device scales every sound of a source by the source's volume: were
  // the source left at the last effect's own loudness, an effect added over
  // it would be scaled by that too.
  effects->SetVolume(options.soundVolume);
  // An item with volumeScale 0.5 under a soundVolume of 0.8 is heard at 0.4 on both paths. The
  // overlapping path leaves the source's clip and loop flag alone.
  if (!loop && effects->isPlaying()) {
    effects->PlayOneShot(audio.clip, audio.volumeScale);
    return;
  }
  effects->SetLoop(loop);
  effects->SetClip(audio.clip);
  effects->PlayScaled(audio.volumeScale);
}

void AudioManager::PlayEffectDelayed(AudioItem audio, float delay) { StartSequence(IE_PlayDelayed(audio, delay)); }

// The item is taken by value, so the waiting sequence has its own copy. The sound option is tested
// when the delay ends, not when it begins.
Sequence AudioManager::IE_PlayDelayed(AudioItem audio, float delay) {
  co_await Seconds(delay);
  PlayEffect(audio, false, 1.0f);
}

void AudioManager::StopEffect() {
  if (AudioSource* effects = Effects()) {
    effects->Stop();
    effects->SetLoop(false);
  }
}

bool AudioManager::IsPlayingEffect() const {
  AudioSource* effects = Effects();
  return effects && effects->isPlaying();
}

// Reads musicSource directly, since Music() would log a warning for a missing source. With none
// set, no source is left out.
void AudioManager::ForEachOtherActiveSource(void (AudioSource::*operation)()) {
  AudioSource* music = musicSource.Get();
  for (AudioSource* source : World::Current().FindAll<AudioSource>(false))
    if (source != music && source->isActiveAndEnabled()) (source->*operation)();
}

void AudioManager::Pause() { ForEachOtherActiveSource(&AudioSource::Pause); }

// Acts on the sources active now, not on a list kept by Pause.
void AudioManager::Resume() { ForEachOtherActiveSource(&AudioSource::Resume); }

// --- options ---------------------------------------------------------------------

void AudioManager::MusicSettingsChanged(float volume) {
  AudioSource* music = Music();
  if (!music) return;
  // Muting does not stop the source, so playing music can be heard again once the option returns,
  // without a new PlayMusic.
  music->SetMute(!CurrentOptions().music);
  music->SetVolume(volume);
}

void AudioManager::SoundSettingsChanged(float volume) {
  AudioSource* effects = Effects();
  if (!effects) return;
  effects->SetMute(!CurrentOptions().sound);
  effects->SetVolume(volume);
}

}  // namespace tv
