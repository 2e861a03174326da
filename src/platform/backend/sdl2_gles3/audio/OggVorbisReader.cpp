// The decoder is compiled here from its single header; as a system header its
// own warnings stay out of our build.
#include <stb/stb_vorbis.h>

#include "platform/audio/OggVorbisReader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace tv {

bool OggVorbisReader::Recognises(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

Result<DecodedPcm> OggVorbisReader::Decode(std::span<const std::uint8_t> bytes) {
  if (!Recognises(bytes) || bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"not an Ogg Vorbis file"};
  int channels = 0;
  int rate = 0;
  short* data = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &data);
  if (frames < 0 || data == nullptr || channels < 1) {
    std::free(data);
    return Failure{"corrupt Ogg Vorbis stream"};
  }
  int kept = channels > 2 ? 2 : channels;
  DecodedPcm out;
  out.sampleRate = rate;
  out.channels = kept;
  out.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(kept));
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < kept; ++c) {
      out.samples[static_cast<std::size_t>(f) * kept + c] = data[static_cast<std::size_t>(f) * channels + c];
    }
  }
  std::free(data);
  return out;
}

}  // namespace tv
