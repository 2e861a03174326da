/*
 * Adds AudioSource to the registry that ComponentRegistry::Get() returns.
 */
#include "platform/audio/RegisterAudio.h"

#include "platform/audio/AudioSource.h"

namespace tv {

void RegisterAudioComponents() { ComponentRegistry::Get().Register<AudioSource>(); }

}  // namespace tv
