/*
 * Registers the engine's audio components first, then the game's own; a repeated call reaches the
 * registry again, since nothing here remembers the first.
 */
#include "audio/RegisterGameAudio.h"

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "audio/AudioMenu.h"
#include "audio/EnvironmentAudio.h"
#include "platform/audio/RegisterAudio.h"

namespace tv {

void RegisterGameAudioComponents() {
  RegisterAudioComponents();
  auto& registry = ComponentRegistry::Get();
  registry.Register<AudioManager>();
  registry.Register<AudioMenu>();
  registry.Register<AudioGame>();
  registry.Register<EnvironmentAudio>();
}

}  // namespace tv
