#pragma once
// The one body of the sound-file fuzz targets: a reader with the WavReader
// interface (Recognises, Decode to DecodedPcm) never crashes on any bytes and
// gives whole frames of one or two channels at a positive rate.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/audio/WavReader.h"

namespace tv::fuzz {

template <typename Reader> int DecodeSoundFile(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (Quiet(), true);
  (void)quiet;
  (void)Reader::Recognises({data, size});
  Result<DecodedPcm> pcm = Reader::Decode({data, size});
  if (!pcm.ok()) return 0;
  const DecodedPcm& p = pcm.value();
  Check(p.channels == 1 || p.channels == 2, "one or two channels");
  Check(p.sampleRate > 0, "a positive sample rate");
  Check(p.samples.size() % static_cast<std::size_t>(p.channels) == 0, "whole frames");
  return 0;
}

}  // namespace tv::fuzz
