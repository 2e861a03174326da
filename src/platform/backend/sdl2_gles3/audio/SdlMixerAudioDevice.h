#pragma once
// SdlMixerAudioDevice: the audio device on SDL2_mixer channels, opened at
// 44.1 kHz, 16-bit, stereo (SDL may grant another rate or channel count; the
// clips are converted to what was granted). Each sound runs on one mixer
// channel; pitch is applied by converting the clip when the sound starts
// (cached per clip and pitch). At most one instance is open at a time.
// Main thread only; the mixer's own thread only reads the converted buffers
// and the per-sound flags below.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace tv {

class SdlMixerAudioDevice final : public AudioDevice {
 public:
  static constexpr int REQUESTED_RATE = 44100;
  static constexpr int REQUESTED_CHANNELS = 2;
  static constexpr int MIXER_CHANNELS = 48;

  // Null (after one warning naming the reason) when no device can be opened.
  static std::unique_ptr<SdlMixerAudioDevice> Open();
  ~SdlMixerAudioDevice() override;

  std::string_view BackendName() const override { return "sdl2_mixer"; }
  int OutputRate() const { return _rate; }
  int OutputChannels() const { return _channels; }
  void Update() override;

  // Public for make_unique; use Open().
  SdlMixerAudioDevice(int rate, int channels);

 protected:
  void StartMain(AudioSourceId id, const AudioSourceState& state, float volumeScale) override;
  void StartOneShot(AudioSourceId id, const AudioSourceState& state, const std::shared_ptr<const AudioClip>& clip,
                    float volumeScale) override;
  void StopAll(AudioSourceId id, const AudioSourceState& state) override;
  void PauseAll(AudioSourceId id, const AudioSourceState& state) override;
  void ResumeAll(AudioSourceId id, const AudioSourceState& state) override;
  void ApplyGain(AudioSourceId id, const AudioSourceState& state) override;
  void ApplyLoop(AudioSourceId id, const AudioSourceState& state) override;
  bool AnySounding(AudioSourceId id, const AudioSourceState& state) const override;
  void Forget(AudioSourceId id) override;

 private:
  // A clip converted to the output format; freed when no sound uses it and
  // nobody else holds the clip.
  struct Converted {
    std::shared_ptr<const AudioClip> clip;
    std::vector<std::int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Converted();
  };
  // Shared with the mixer thread through the channel effect of a looping
  // main sound: where the pass ends and whether to stop there.
  struct LoopWatch {
    std::uint64_t consumed = 0;  // bytes, mixer thread only
    std::uint32_t passBytes = 0;
    std::atomic<bool> stopAtPassEnd{false};
    std::atomic<bool> ended{false};
  };
  struct Sound {
    int channel = -1;
    bool waiting = false;  // started on a paused source: begins at Resume()
    std::uint64_t token = 0;
    std::shared_ptr<Converted> data;
    float volumeScale = 1.0f;
    std::shared_ptr<LoopWatch> watch;  // looping main sounds only
  };
  struct Voices {
    bool hasMain = false;
    Sound main;
    std::vector<Sound> oneShots;
  };

  // Channel effect of looping main sounds (mixer thread).
  static void WatchLoop(int channel, void* stream, int length, void* watch);

  std::shared_ptr<Converted> Convert(const std::shared_ptr<const AudioClip>& clip, float pitch);
  int FreeChannel() const;
  bool Start(Sound& sound, const AudioSourceState& state, bool loop);
  bool Running(const Sound& sound) const;
  void Halt(Sound& sound);
  void SetChannelGain(const Sound& sound, const AudioSourceState& state) const;
  void Prune(Voices& v) const;

  int _rate;
  int _channels;
  // The token of the sound last started on each mixer channel, so a channel
  // reused by another sound no longer counts for the one before.
  mutable std::vector<std::uint64_t> _channelToken;
  std::uint64_t _nextToken = 1;
  std::map<std::pair<const AudioClip*, long>, std::shared_ptr<Converted>> _cache;
  mutable std::unordered_map<AudioSourceId, Voices> _voices;
};

}  // namespace tv
