#pragma once
// Writes a Sound as a 16-bit PCM RIFF/WAVE file at RATE, rounding and
// clamping each sample to full scale.
#include <string>

#include "Dsp.h"

namespace tv::assetgen {

bool WriteWav(const std::string& path, const Sound& sound);

}  // namespace tv::assetgen
