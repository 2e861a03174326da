#pragma once
// The game's generated sounds: file name, whether it loops, and its recipe.
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace tv::assetgen {

struct SoundAsset {
  std::string file;  // under sounds/, e.g. "menu_music.wav"
  bool loop = false;
  std::function<Sound()> make;
};

std::vector<SoundAsset> SoundAssets();

}  // namespace tv::assetgen
