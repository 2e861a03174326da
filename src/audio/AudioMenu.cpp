/*
 * Passes the menu's music and click items to AudioManager. Manager() looks the instance up anew
 * for each call and logs its absence, so the callers need only a null test.
 */
#include "audio/AudioMenu.h"

#include "audio/AudioManager.h"
#include "platform/base/Log.h"

namespace tv {

AudioManager* AudioMenu::Manager() const {
  AudioManager* manager = AudioManager::Instance();
  if (!manager) LogOnce("AudioMenu.NoAudioManager", "AudioMenu: no AudioManager in the loaded scenes; nothing is played");
  return manager;
}

void AudioMenu::Start() {
  if (AudioManager* manager = Manager()) manager->PlayMusic(music);
}

void AudioMenu::PlayDefaultClick() {
  if (AudioManager* manager = Manager()) manager->PlayEffect(buttonTap, false, 1.0f);
}

void AudioMenu::PlayPauseClick() {
  if (AudioManager* manager = Manager()) manager->PlayEffect(buttonPause, false, 1.0f);
}

}  // namespace tv
