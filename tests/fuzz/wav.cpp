// RIFF/WAVE sound files named by scene files. Decoding never crashes and
// gives whole frames of one or two channels.
#include "SoundFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tv::fuzz::DecodeSoundFile<tv::WavReader>(data, size);
}
