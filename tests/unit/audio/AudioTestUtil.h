/*
 * Gives the audio tests their common tools: guards that capture log lines and own a temporary
 * directory, and builders for test data. Put16 and Put32 write the little-endian fields from which
 * WavBytes builds a file image, and WriteBytes stores it for AudioClip::Load. ToneClip makes a
 * clip directly for tests that need no file.
 */
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"

namespace tv::audiotest {

// Captures log lines for the life of the object.
class LogCapture {
 public:
  // The log gets the address of this object's own member, which is why copying is deleted.
  LogCapture() { log::SetCapture(&lines); }
  // Capturing is switched off, not handed back to an earlier capture, so only one LogCapture
  // should live at a time.
  ~LogCapture() { log::SetCapture(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::size_t CountContaining(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// A fresh directory removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-audio-XXXXXX").string();
    // mkdtemp fills in the X characters in place and creates the directory. On failure `path`
    // stays empty, and the destructor then removes nothing.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    // The overload with an error code reports failure without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  // The folder must already exist, and a failed write is not reported to the caller.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first, as WAV requires: 44100 is 0xAC44 and is written as 44 AC. Bits above the lower
// 16 are dropped.
inline void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A RIFF/WAVE image with one fmt and one data chunk around `data`.
inline std::vector<std::uint8_t> WavBytes(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits,
                                          const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  // 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk header (8): all of the file
  // after this field except the payload.
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  // Byte rate and frame size follow from the other fields: 22050 Hz mono with 24 bits gives 66150
  // and 3. Nothing is validated, so tests can ask for headers that a loader must refuse.
  Put32(b, rate * channels * bits / 8);
  Put16(b, channels * bits / 8);
  Put16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A clip of `seconds` of a quiet constant value, for timing tests.
inline std::shared_ptr<const AudioClip> ToneClip(const std::string& name, double seconds, int rate = 1000,
                                                 int channels = 1) {
  // 0.5 seconds at 1000 Hz are 500 frames; with two channels the sample vector holds 1000 values.
  auto frames = static_cast<std::size_t>(seconds * rate);
  return AudioClip::FromSamples(name, rate, channels,
                                std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels), 100));
}

}  // namespace tv::audiotest
