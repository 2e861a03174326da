#pragma once
// AudioClip: one decoded sound, immutable once made, shared between sources
// through std::shared_ptr<const AudioClip>. Samples are signed 16-bit,
// interleaved, at the clip's own rate; devices convert on playback.
//
// Loading never fails towards the caller: a missing, unreadable or malformed
// file logs one warning and yields an empty clip (no frames) named after the
// file, which plays as silence. Safe to share across threads once made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class AudioClip {
 public:
  static constexpr int MAX_CHANNELS = 2;
  static constexpr int MIN_SAMPLE_RATE = 1000;
  static constexpr int MAX_SAMPLE_RATE = 384000;

  // Reads a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float, mono or
  // stereo) or an Ogg Vorbis file, chosen by content, not by extension.
  // Never returns null. The clip's name is the file name without folder and
  // extension ("menu_music" for "assets/generated/sounds/menu_music.wav").
  static std::shared_ptr<const AudioClip> Load(const std::string& path);

  // Wraps samples already in memory. Bad parameters (channels outside 1..2,
  // rate out of range, a sample count that is not a whole number of frames)
  // log one warning and give an empty clip.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);
  static std::shared_ptr<const AudioClip> Empty(std::string name);
  // The loader of AssetRef<const AudioClip> (AudioClipRef in AudioSource.h):
  // Load() after mapping "generated/..." paths into the generated root
  // (Audio::ResolveGenerated). Never returns null.
  static std::shared_ptr<const AudioClip> LoadAsset(const std::string& fullPath);

  const std::string& name() const { return _name; }
  int sampleRate() const { return _sampleRate; }
  int channels() const { return _channels; }
  std::size_t frames() const { return _channels > 0 ? _samples.size() / static_cast<std::size_t>(_channels) : 0; }
  // Seconds at pitch 1.
  double length() const { return _sampleRate > 0 ? static_cast<double>(frames()) / _sampleRate : 0.0; }
  bool empty() const { return _samples.empty(); }
  // Interleaved, frames() * channels() values.
  const std::vector<std::int16_t>& samples() const { return _samples; }

  // Public for make_shared; use the factories.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

 private:
  std::string _name;
  int _sampleRate = 44100;
  int _channels = 1;
  std::vector<std::int16_t> _samples;
};

}  // namespace tv
