/*
 * Turns a file or raw samples into a clip through a chain in which each stage may fail. Load reads
 * the whole file, lets its bytes pick the decoder and passes the result to FromSamples, which
 * checks the format once more for decoded and caller-made samples alike. Each failure is logged
 * and ends in Empty, so callers need no error path.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/audio/OggVorbisReader.h"
#include "platform/audio/WavReader.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

// Larger files are not sound effects or loops of this game; refusing them
// keeps a wrong path (a video, a disk image) from exhausting memory.
constexpr std::uintmax_t MAX_FILE_BYTES = 256u * 1024u * 1024u;

std::string StemOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  // A leading dot is part of the name: ".wav" stays as it is, while "a.b.wav" becomes "a.b".
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file;
}

bool ReadAll(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  // Opening at the end lets tellg give the size; the seek back to 0 below must come before the
  // read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot read the file";
    return false;
  }
  // Checked before the resize, so an oversized file is refused without allocating for it. The cast
  // is sound because negative sizes have already returned.
  if (static_cast<std::uintmax_t>(size) > MAX_FILE_BYTES) {
    error = "file too large";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  // An empty file skips the read and succeeds with no bytes, leaving the verdict to the format
  // checks in Load.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {}

std::shared_ptr<const AudioClip> AudioClip::Empty(std::string name) {
  return std::make_shared<const AudioClip>(std::move(name), 44100, 1, std::vector<std::int16_t>{});
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<std::int16_t> samples) {
  // The channel test comes first and short-circuits, so the remainder is never taken with a zero
  // divisor. Five samples in two channels leave half a frame and are refused.
  if (channels < 1 || channels > MAX_CHANNELS || sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE ||
      samples.size() % static_cast<std::size_t>(channels) != 0) {
    LogWarning("Audio clip '", name, "': unusable format (", channels, " channels, ", sampleRate, " Hz, ",
               samples.size(), " samples); it plays as silence");
    return Empty(std::move(name));
  }
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
  std::string name = StemOf(path);
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Starts as a failure, so this message stands when neither reader recognises the bytes.
  Result<DecodedPcm> pcm = Failure{"neither WAV nor Ogg Vorbis"};
  if (!ReadAll(path, bytes, error)) {
    pcm = Failure{error};
  } else if (WavReader::Recognises(bytes)) {
    pcm = WavReader::Decode(bytes);
  } else if (OggVorbisReader::Recognises(bytes)) {
    pcm = OggVorbisReader::Decode(bytes);
  }
  if (!pcm) {
    LogWarning("Audio clip '", path, "': ", pcm.error(), "; it plays as silence");
    return Empty(std::move(name));
  }
  return FromSamples(std::move(name), pcm.value().sampleRate, pcm.value().channels, std::move(pcm.value().samples));
}

}  // namespace tv
