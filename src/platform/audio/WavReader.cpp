/*
 * Walks the chunks of a RIFF/WAVE file and turns the first data chunk it reaches into 16-bit
 * samples. Decode keeps what the format chunk declared in locals until the data chunk arrives, so
 * the format must come first; other chunks are skipped. The format is checked before the output is
 * sized, and SampleAt then converts one sample at a time, using U16 and U32 for the little-endian
 * fields.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_FLOAT = 3;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t FromFloat(float v) {
  // NaN and infinities become silence; clamp alone would let NaN through to lround.
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -1.0f, 1.0f);
  // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
  return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

std::int16_t SampleAt(const std::uint8_t* p, std::uint16_t format, int bits) {
  if (format == FORMAT_FLOAT) {
    float f;
    std::uint32_t raw = U32(p);
    std::memcpy(&f, &raw, sizeof f);
    return FromFloat(f);
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
    case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16: return static_cast<std::int16_t>(U16(p));
    // Skips the lowest byte, keeping the top 16 of 24 bits.
    case 24: return static_cast<std::int16_t>(U16(p + 1));
    default: return static_cast<std::int16_t>(U16(p + 2));  // 32-bit: keep the top 16 bits
  }
}

}  // namespace

bool WavReader::Recognises(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

Result<DecodedPcm> WavReader::Decode(std::span<const std::uint8_t> bytes) {
  if (!Recognises(bytes)) return Failure{"not a RIFF/WAVE file"};
  bool haveFormat = false;
  std::uint16_t format = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  int bits = 0;
  int blockAlign = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* head = bytes.data() + pos;
    std::uint32_t size = U32(head + 4);
    std::size_t body = pos + 8;
    // The declared size may exceed the file, so reads are bounded by what is left.
    std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (available < 16) return Failure{"format chunk too short"};
      const std::uint8_t* f = bytes.data() + body;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == FORMAT_EXTENSIBLE) {
        if (available < 26) return Failure{"extensible format chunk too short"};
        format = U16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) return Failure{"data before format"};
      bool intOk = format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      bool floatOk = format == FORMAT_FLOAT && bits == 32;
      if (!intOk && !floatOk)
        return Failure{"unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits"};
      if (channels < 1 || channels > 2) return Failure{"unsupported channel count " + std::to_string(channels)};
      if (rate < 1000 || rate > 384000) return Failure{"unsupported sample rate " + std::to_string(rate)};
      int sampleBytes = bits / 8;
      // Also guarantees a non-zero divisor below, as both factors are at least 1; 16-bit stereo
      // must give 4.
      if (blockAlign != sampleBytes * channels) return Failure{"inconsistent block size"};
      // Rounds down: 10 bytes at 4 per frame give 2 frames.
      std::size_t frames = available / static_cast<std::size_t>(blockAlign);
      DecodedPcm out;
      out.sampleRate = static_cast<int>(rate);
      out.channels = channels;
      out.samples.resize(frames * static_cast<std::size_t>(channels));
      const std::uint8_t* p = bytes.data() + body;
      for (std::size_t i = 0; i < out.samples.size(); ++i, p += sampleBytes) {
        out.samples[i] = SampleAt(p, format, bits);
      }
      return out;
    }
    // Chunks are padded to an even size.
    std::size_t next = body + static_cast<std::size_t>(size) + (size & 1u);
    // Ends the walk if a huge declared size wrapped the sum, since going back could loop forever.
    if (next <= pos) break;
    pos = next;
  }
  return Failure{haveFormat ? "no data chunk" : "no format chunk"};
}

}  // namespace tv
