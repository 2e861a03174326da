#pragma once
// Decoding of RIFF/WAVE bytes into 16-bit interleaved PCM. Pure function,
// no I/O, no logging: the caller logs the returned error once.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace tv {

struct DecodedPcm {
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

class WavReader {
 public:
  // True if the bytes begin like a RIFF/WAVE file.
  static bool Recognises(std::span<const std::uint8_t> bytes);
  // Accepts format 1 (PCM 8/16/24/32-bit), 3 (32-bit float) and extensible
  // wrappers of both, 1 or 2 channels. A data chunk cut short by the end of
  // the file keeps its whole frames. On failure returns the reason.
  static Result<DecodedPcm> Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace tv
