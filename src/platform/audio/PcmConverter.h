#pragma once
// Conversion of a clip's samples to an output format: rate, channel count and
// a pitch factor (playing at pitch p consumes the clip p times faster, so it
// lasts length / p and sounds p times higher). Linear interpolation; at the
// same rate and pitch 1 the samples are copied exactly. Pure and thread-safe.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tv {

class PcmConverter {
 public:
  // outChannels >= 1: mono is copied to every output channel; stereo goes to
  // the first two (further channels silent) or is averaged to mono.
  // Returns interleaved samples; empty for an empty clip or a pitch <= 0.
  static std::vector<std::int16_t> Convert(const AudioClip& clip, int outRate, int outChannels, float pitch);
};

}  // namespace tv
