#pragma once
// AudioMenu: the menu's clip catalogue (menu music and button clicks), one
// on the menu scene. When it first becomes active (Start) it starts the menu
// music through AudioManager::PlayMusic. The clicks go through
// AudioManager::PlayEffect(item, false, 1), so they follow the sound option.
// Without an AudioManager in the loaded scenes nothing plays (one warning).
// Main thread only.
#include "audio/AudioItem.h"
#include "core/Singleton.h"
#include "platform/engine/Reflection.h"

namespace tv {

class AudioManager;

class AudioMenu : public Singleton<AudioMenu> {
  TV_COMPONENT(AudioMenu)

 public:
  AudioItem music;
  AudioItem buttonTap;
  AudioItem buttonPause;

  void PlayDefaultClick();
  void PlayPauseClick();

  static void Reflect(Reflector<AudioMenu>& r) {
    r.Field("music", &AudioMenu::music)
        .Field("buttonTap", &AudioMenu::buttonTap)
        .Field("buttonPause", &AudioMenu::buttonPause)
        .Method("PlayDefaultClick", &AudioMenu::PlayDefaultClick)
        .Method("PlayPauseClick", &AudioMenu::PlayPauseClick);
  }

 protected:
  void Start() override;

 private:
  AudioManager* Manager() const;
};

}  // namespace tv
