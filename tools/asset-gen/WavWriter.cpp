/*
 * Builds the whole WAV file in one byte vector, header first and then interleaved samples, and
 * writes it in one go. The Put helpers append low byte first, as RIFF requires on every host.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace tv::assetgen {
namespace {

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::string& path, const Sound& sound) {
  const auto channels = static_cast<std::uint32_t>(sound.channels);
  const auto frames = static_cast<std::uint32_t>(sound.Frames());
  const std::uint32_t dataBytes = frames * channels * 2;
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size leaves out the tag and the size field themselves: 44 header bytes less 8 is 36.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, channels);
  Put32(b, RATE);
  Put32(b, RATE * channels * 2);
  Put16(b, channels * 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      double v = c == 0 ? sound.left[i] : sound.right[i];
      if (!(v == v)) v = 0.0;  // never write NaN as noise
      // NaN has to be gone by here, since clamp lets it through and lround has no defined result
      // for it. Scaling by 32767 keeps both ends symmetric: -1.0 becomes -32767, not -32768.
      long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
      Put16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

}  // namespace tv::assetgen
