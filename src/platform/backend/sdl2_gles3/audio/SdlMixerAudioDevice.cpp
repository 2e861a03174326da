/*
 * Plays audio clips through SDL_mixer. A clip is converted to the output's rate and channel count,
 * cached as a mixer chunk and started on a free channel; each source id has one main sound and a
 * list of one-shots. The mixer reuses channels, so every started sound gets a token, and a sound
 * owns its channel only while the tokens match. Loops also share a small watch object with the
 * audio thread, which lets them end at a pass boundary. Update drops finished sounds and unused
 * conversions.
 */
#include "platform/backend/sdl2_gles3/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/PcmConverter.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

// At 48000 Hz a buffer of 1024 frames lasts about 21 ms. A smaller one lowers the delay but gives
// the audio thread less time to fill it.
constexpr int CHUNK_FRAMES = 1024;
// SDL_mixer's output is global to the process, so only one device may hold it; the destructor
// clears the flag.
bool g_open = false;

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateSdlMixer() {
  if (auto device = SdlMixerAudioDevice::Open()) return device;
  return CreateNull();
}

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open() {
  if (g_open) {
    LogWarning("Audio: the sound output is already open; using the silent device");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("Audio: no audio device (", SDL_GetError(), "); using the silent device");
    return nullptr;
  }
  if (Mix_OpenAudio(REQUESTED_RATE, AUDIO_S16SYS, REQUESTED_CHANNELS, CHUNK_FRAMES) != 0) {
    LogWarning("Audio: cannot open the sound output (", Mix_GetError(), "); using the silent device");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // The granted rate and channel count may differ from the request, and conversions use the
  // granted ones. Another sample format is refused because the converted samples are 16-bit.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 || channels < 1) {
    LogWarning("Audio: the sound output granted an unusable format; using the silent device");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(MIXER_CHANNELS);
  g_open = true;
  LogInfo("Audio: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", " output at ", rate,
          " Hz, ", channels, " channels");
  return std::make_unique<SdlMixerAudioDevice>(rate, channels);
}

// Token 0 marks a channel that no sound owns.
SdlMixerAudioDevice::SdlMixerAudioDevice(int rate, int channels)
    : _rate(rate), _channels(channels), _channelToken(MIXER_CHANNELS, 0) {}

// Halting comes first so that the audio thread stops reading before the watches and sample buffers
// are freed. The cached chunks go while the mixer is still open.
SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  Mix_HaltChannel(-1);
  _voices.clear();
  _cache.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

// The chunk only borrows the samples in `pcm`, so this frees the chunk's own record. Members are
// destroyed after this body, so the samples outlive the chunk.
SdlMixerAudioDevice::Converted::~Converted() {
  if (chunk) Mix_FreeChunk(chunk);
}

// Runs on the audio thread for each block of a looping channel and counts the bytes played. Once a
// stop is requested, it silences whatever lies past the end of the current pass. With a pass of
// 1000 bytes, 2700 consumed and a block of 512, the position is 700, so 300 bytes still play, the
// other 212 are zeroed and `ended` is set.
void SdlMixerAudioDevice::WatchLoop(int, void* stream, int length, void* udata) {
  auto* watch = static_cast<LoopWatch*>(udata);
  if (watch->passBytes == 0 || length <= 0) return;
  auto len = static_cast<std::uint64_t>(length);
  // Relaxed order is enough here, since this callback is the one that sets the flag.
  if (watch->ended.load(std::memory_order_relaxed)) {
    std::memset(stream, 0, len);
  } else if (watch->stopAtPassEnd.load(std::memory_order_acquire)) {
    std::uint64_t intoPass = watch->consumed % watch->passBytes;
    // Being exactly on a boundary after some playback means the pass has just finished, so nothing
    // more may sound. At the very start the same remainder of 0 means a whole pass is still ahead.
    std::uint64_t left = intoPass == 0 && watch->consumed > 0 ? 0 : watch->passBytes - intoPass;
    if (left < len) {
      std::memset(static_cast<std::uint8_t*>(stream) + left, 0, len - left);
      watch->ended.store(true, std::memory_order_release);
    }
  }
  watch->consumed += len;
}

std::shared_ptr<SdlMixerAudioDevice::Converted> SdlMixerAudioDevice::Convert(
    const std::shared_ptr<const AudioClip>& clip, float pitch) {
  if (!clip || clip->empty()) return nullptr;
  // Pitch is keyed in thousandths, so 1.0 and 1.0004 share the entry 1000. The address is a usable
  // key because the entry holds the clip, which keeps that address from being reused.
  auto key = std::make_pair(clip.get(), std::lround(static_cast<double>(pitch) * 1000.0));
  auto it = _cache.find(key);
  if (it != _cache.end()) return it->second;
  auto converted = std::make_shared<Converted>();
  converted->clip = clip;
  converted->pcm = PcmConverter::Convert(*clip, _rate, _channels, pitch);
  if (converted->pcm.empty()) return nullptr;
  // The chunk points straight into `pcm`, which must not be resized or moved from after this.
  converted->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted->pcm.data()),
                                       static_cast<Uint32>(converted->pcm.size() * sizeof(std::int16_t)));
  if (!converted->chunk) {
    LogOnce("audio-chunk-failed", log::Concat("Audio: cannot prepare clip '", clip->name(), "': ", Mix_GetError()));
    return nullptr;
  }
  _cache.emplace(key, converted);
  return converted;
}

// A paused channel still counts as playing, so it is not handed out.
int SdlMixerAudioDevice::FreeChannel() const {
  for (int ch = 0; ch < MIXER_CHANNELS; ++ch) {
    if (!Mix_Playing(ch)) return ch;
  }
  return -1;
}

// A waiting one-shot counts as running although it has no channel. A token mismatch means the
// channel has gone to a newer sound, and an ended loop counts as finished even while the mixer
// keeps feeding it silence.
bool SdlMixerAudioDevice::Running(const Sound& sound) const {
  if (sound.waiting) return true;
  if (sound.channel < 0 || _channelToken[static_cast<std::size_t>(sound.channel)] != sound.token) return false;
  if (sound.watch && sound.watch->ended.load(std::memory_order_acquire)) return false;
  return Mix_Playing(sound.channel) != 0;
}

// The token test keeps a stale sound from cutting off whichever sound holds the channel now.
void SdlMixerAudioDevice::Halt(Sound& sound) {
  if (sound.channel >= 0 && _channelToken[static_cast<std::size_t>(sound.channel)] == sound.token) {
    Mix_HaltChannel(sound.channel);
    _channelToken[static_cast<std::size_t>(sound.channel)] = 0;
  }
  sound.channel = -1;
  sound.waiting = false;
}

// The product is clamped before scaling to the mixer's 0 to 128: volume 0.5 with scale 0.5 gives
// 0.25, hence 32.
void SdlMixerAudioDevice::SetChannelGain(const Sound& sound, const AudioSourceState& state) const {
  if (sound.channel < 0) return;
  float gain = state.mute ? 0.0f : std::clamp(state.volume * sound.volumeScale, 0.0f, 1.0f);
  Mix_Volume(sound.channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

bool SdlMixerAudioDevice::Start(Sound& sound, const AudioSourceState& state, bool loop) {
  if (!sound.data) return false;
  int ch = FreeChannel();
  if (ch < 0) {
    LogOnce("audio-no-free-channel", "Audio: every mixer channel is busy; a sound was dropped");
    return false;
  }
  sound.token = _nextToken++;
  sound.channel = ch;
  sound.waiting = false;
  _channelToken[static_cast<std::size_t>(ch)] = sound.token;
  // Set before playback starts, so the first samples do not sound at the volume the channel's
  // previous user left.
  SetChannelGain(sound, state);
  if (loop) {
    sound.watch = std::make_shared<LoopWatch>();
    sound.watch->passBytes = sound.data->chunk->alen;
    // Registered before the start so the count begins with the first byte.
    Mix_RegisterEffect(ch, &SdlMixerAudioDevice::WatchLoop, nullptr, sound.watch.get());
  }
  if (Mix_PlayChannel(ch, sound.data->chunk, loop ? -1 : 0) < 0) {
    // The effect holds a raw pointer to the watch, so it must be removed before the sound that
    // owns the watch goes away.
    Mix_UnregisterAllEffects(ch);
    _channelToken[static_cast<std::size_t>(ch)] = 0;
    sound.channel = -1;
    LogOnce("audio-play-failed", log::Concat("Audio: cannot start a sound: ", Mix_GetError()));
    return false;
  }
  return true;
}

void SdlMixerAudioDevice::Prune(Voices& v) const {
  if (v.hasMain && !Running(v.main)) {
    // A looping sound that went silent still holds its channel, and the
    // channel's effect points at the watch: halt before letting go.
    if (v.main.channel >= 0 && _channelToken[static_cast<std::size_t>(v.main.channel)] == v.main.token) {
      Mix_HaltChannel(v.main.channel);
      _channelToken[static_cast<std::size_t>(v.main.channel)] = 0;
    }
    v.hasMain = false;
    v.main = Sound{};
  }
  // One-shots need no halt here: they do not loop, so they end by themselves, and no effect points
  // at them.
  std::erase_if(v.oneShots, [this](const Sound& s) { return !Running(s); });
}

void SdlMixerAudioDevice::StartMain(AudioSourceId id, const AudioSourceState& state, float volumeScale) {
  Voices& v = _voices[id];
  // The old sound must be halted before it is overwritten, since that may free the watch and
  // samples the mixer is still using.
  if (v.hasMain) Halt(v.main);
  v.main = Sound{};
  // An absent or empty clip gives null data; Start then refuses it and the source has no main
  // sound.
  v.main.data = Convert(state.clip, state.pitch);
  v.main.volumeScale = volumeScale;
  v.hasMain = Start(v.main, state, state.loop);
}

void SdlMixerAudioDevice::StartOneShot(AudioSourceId id, const AudioSourceState& state,
                                       const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  Sound sound;
  sound.data = Convert(clip, state.pitch);
  sound.volumeScale = volumeScale;
  if (!sound.data) return;
  Voices& v = _voices[id];
  Prune(v);
  // On a paused source the sound is converted now but takes no channel until ResumeAll starts it.
  if (state.paused) {
    sound.waiting = true;
  } else if (!Start(sound, state, false)) {
    return;
  }
  v.oneShots.push_back(std::move(sound));
}

void SdlMixerAudioDevice::StopAll(AudioSourceId id, const AudioSourceState&) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  if (it->second.hasMain) Halt(it->second.main);
  for (Sound& s : it->second.oneShots) Halt(s);
  _voices.erase(it);
}

void SdlMixerAudioDevice::PauseAll(AudioSourceId id, const AudioSourceState&) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  auto pause = [this](const Sound& s) {
    if (Running(s) && s.channel >= 0) Mix_Pause(s.channel);
  };
  if (it->second.hasMain) pause(it->second.main);
  for (const Sound& s : it->second.oneShots) pause(s);
}

void SdlMixerAudioDevice::ResumeAll(AudioSourceId id, const AudioSourceState& state) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  auto resume = [&](Sound& s) {
    if (s.waiting) {
      // A waiting sound has not played yet, so it begins at its first sample with the gain of the
      // current state; the others continue where they were paused.
      Start(s, state, false);
    } else if (Running(s)) {
      Mix_Resume(s.channel);
    }
  };
  if (it->second.hasMain) resume(it->second.main);
  for (Sound& s : it->second.oneShots) resume(s);
  Prune(it->second);
}

void SdlMixerAudioDevice::ApplyGain(AudioSourceId id, const AudioSourceState& state) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  // SetChannelGain does not check tokens, so finished sounds are dropped first; their channels may
  // already serve another source.
  Prune(it->second);
  if (it->second.hasMain) SetChannelGain(it->second.main, state);
  for (const Sound& s : it->second.oneShots) SetChannelGain(s, state);
}

// Turning the loop off lets the main sound play to the end of its current pass: WatchLoop sees the
// request on the audio thread, and a later Prune frees the channel.
void SdlMixerAudioDevice::ApplyLoop(AudioSourceId id, const AudioSourceState& state) {
  auto it = _voices.find(id);
  if (it == _voices.end() || state.loop) return;
  Prune(it->second);
  if (it->second.hasMain && it->second.main.watch) {
    it->second.main.watch->stopAtPassEnd.store(true, std::memory_order_release);
  }
}

// Prunes first so that finished sounds do not count; one-shots waiting on a paused source do.
bool SdlMixerAudioDevice::AnySounding(AudioSourceId id, const AudioSourceState&) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return false;
  Prune(it->second);
  return it->second.hasMain || !it->second.oneShots.empty();
}

void SdlMixerAudioDevice::Forget(AudioSourceId id) { _voices.erase(id); }

void SdlMixerAudioDevice::Update() {
  for (auto& entry : _voices) Prune(entry.second);
  std::erase_if(_voices, [](const auto& entry) { return !entry.second.hasMain && entry.second.oneShots.empty(); });
  // Evicts a conversion only when no sound uses it and the cache is the clip's last owner, so
  // nobody can ask for it again. Pruning first lets sounds that just ended release their data
  // within the same call.
  std::erase_if(_cache, [](const auto& entry) {
    return entry.second.use_count() == 1 && entry.second->clip.use_count() == 1;
  });
}

}  // namespace tv
