#pragma once
// Decoding of Ogg Vorbis bytes into 16-bit interleaved PCM (the decoder lives
// with the backends, this header is vendor-free). No logging: the caller logs
// the returned error once.
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/WavReader.h"

namespace tv {

class OggVorbisReader {
 public:
  static bool Recognises(std::span<const std::uint8_t> bytes);
  // Streams with more than two channels keep their first two.
  static Result<DecodedPcm> Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace tv
