/*
 * Keeps the object's AudioSource at its own volume times that of the sound or music option, and
 * muted while that option is off. Start takes the saved volume and option events bring later ones;
 * both end in Init, which applies everything again.
 */
#include "audio/EnvironmentAudio.h"

#include "core/GameSettings.h"
#include "platform/base/Log.h"

namespace tv {

void EnvironmentAudio::OnEnable() {
  if (GameSettings::IsNull()) return;
  GameSettings* settings = GameSettings::Instance();
  Event<float>& changed = type == MyAudioType::music ? settings->OnMusicChanged : settings->OnSoundChanged;
  _subscribedTo = settings;
  _token = changed.Subscribe(this, [this](float newVolume) { SettingsChanged(newVolume); });
}

void EnvironmentAudio::OnDisable() {
  if (GameSettings* settings = _subscribedTo.Get()) {
    // The event is chosen by `type` a second time, so `type` must not change while subscribed, or
    // the token would go to the other event.
    Event<float>& changed = type == MyAudioType::music ? settings->OnMusicChanged : settings->OnSoundChanged;
    changed.Unsubscribe(_token);
  }
  _subscribedTo.Reset();
  _token = 0;
}

bool EnvironmentAudio::subscribed() const { return _subscribedTo.Get() != nullptr; }

void EnvironmentAudio::Start() {
  if (GameSettings::IsNull()) return;
  const Options& options = GameSettings::Instance()->saveData.options;
  _volumeMultiplier = type == MyAudioType::sound ? options.soundVolume : options.musicVolume;
  Init();
}

AudioSource* EnvironmentAudio::Source() {
  if (!_source) _source = GetComponent<AudioSource>();
  AudioSource* source = _source.Get();
  if (!source && !_warnedNoSource) {
    _warnedNoSource = true;
    LogWarning("EnvironmentAudio on '", gameObject().name, "': no AudioSource on the object; nothing is played");
  }
  return source;
}

bool EnvironmentAudio::OptionOn() const {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return true;
  return type == MyAudioType::music ? settings->saveData.options.music : settings->saveData.options.sound;
}

void EnvironmentAudio::Init() {
  // Looked up afresh instead of using the cached reference, so a replaced AudioSource is picked
  // up.
  _source = GetComponent<AudioSource>();
  AudioSource* source = Source();
  if (!source) return;
  // A `volume` of 0.5 with the option at 0.4 gives 0.2.
  source->SetVolume(volume * _volumeMultiplier);
  source->SetMute(!OptionOn());
  if (autoPlay) Play();
}

void EnvironmentAudio::Play() {
  AudioSource* source = Source();
  // Init runs on each option event, so without this test moving a slider would restart an autoPlay
  // sound.
  if (source && !source->isPlaying()) source->Play();
}

void EnvironmentAudio::SettingsChanged(float newVolume) {
  _volumeMultiplier = newVolume;
  Init();
}

}  // namespace tv
