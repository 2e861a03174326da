// RIFF/WAVE sound files named by scene files. Decoding never crashes and
// gives whole frames of one or two channels.
#include "FuzzSupport.h"
#include "platform/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  (void)WavReader::Recognises({data, size});
  Result<DecodedPcm> pcm = WavReader::Decode({data, size});
  if (!pcm.ok()) return 0;
  const DecodedPcm& p = pcm.value();
  fuzz::Check(p.channels == 1 || p.channels == 2, "one or two channels");
  fuzz::Check(p.sampleRate > 0, "a positive sample rate");
  fuzz::Check(p.samples.size() % static_cast<std::size_t>(p.channels) == 0, "whole frames");
  return 0;
}
