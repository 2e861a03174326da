#pragma once
// AudioItem: one entry of the clip catalogues (AudioMenu, AudioGame): a clip
// and its own loudness factor. A plain serialised record:
//   {"clip": "generated/sounds/ui_tap.wav", "volumeScale": 1.0}
// An item without a clip ("clip": null) plays nothing.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Reflection.h"

namespace tv {

struct AudioItem {
  AudioClipRef clip;
  float volumeScale = 1.0f;

  static void Reflect(Reflector<AudioItem>& r) {
    r.Field("clip", &AudioItem::clip).Field("volumeScale", &AudioItem::volumeScale);
  }
};

}  // namespace tv
