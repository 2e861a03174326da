/*
 * Maps the path before loading, which keeps AudioClip.cpp independent of Audio.h.
 */
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"

namespace tv {

std::shared_ptr<const AudioClip> AudioClip::LoadAsset(const std::string& fullPath) {
  return Load(Audio::ResolveGenerated(fullPath));
}

}  // namespace tv
