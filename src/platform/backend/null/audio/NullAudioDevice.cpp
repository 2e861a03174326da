/*
 * Plays silent sounds by arithmetic on a clock. Starting, stopping, pausing and resuming first
 * append an event, then change the source's entry in _voices. No timer ends a sound: Prune drops
 * finished ones when a sound starts, when looping changes or when a query asks. Positions are
 * computed from Now(), so moving the clock is what makes sounds progress.
 */
#include "platform/backend/null/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/Audio.h"

namespace tv {

// An empty clock leaves the manual one in place, starting at 0.
std::unique_ptr<AudioDevice> AudioDevice::CreateNull(std::function<double()> clock) {
  auto device = std::make_unique<NullAudioDevice>();
  if (clock) device->SetClock(std::move(clock));
  return device;
}

// The cast gives null both when no device is installed and when another kind is.
NullAudioDevice* NullAudioDevice::Installed() { return dynamic_cast<NullAudioDevice*>(Audio::Installed()); }

// With offset 1, anchor 10 and pitch 2, the position at time 12 is 1 + 2 * 2 = 5 seconds; a
// looping 3-second clip wraps that to 2. A held sound ignores the clock.
double NullAudioDevice::Sound::Position(double now) const {
  double p = held ? offset : offset + (now - anchor) * pitch;
  double length = clip ? clip->length() : 0.0;
  if (loop && length > 0.0) p = std::fmod(p, length);
  return p;
}

// A missing or zero-length clip counts as ended at once, even when looping or held, so such a
// sound never stays in _voices past a Prune. Other looping sounds don't end by themselves.
bool NullAudioDevice::Sound::Ended(double now) const {
  double length = clip ? clip->length() : 0.0;
  if (length <= 0.0) return true;
  return !loop && Position(now) >= length;
}

void NullAudioDevice::SetClock(std::function<double()> clock) { _clock = std::move(clock); }

// Drops an installed clock, since Now() would otherwise keep preferring it over the manual time.
void NullAudioDevice::SetTime(double seconds) {
  _clock = nullptr;
  _manualTime = seconds;
}

// Now() is read before SetTime drops the clock, so an installed clock at 7 advanced by 2 becomes a
// manual clock at 9.
void NullAudioDevice::Advance(double seconds) { SetTime(Now() + seconds); }

double NullAudioDevice::Now() const { return _clock ? _clock() : _manualTime; }

std::vector<AudioEvent> NullAudioDevice::EventsOf(AudioEventKind kind) const {
  std::vector<AudioEvent> out;
  for (const AudioEvent& e : _events) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

// Volume, pitch and mute are copied from the state at the call, so later changes to the source
// don't alter past events. The oldest event goes before the new one is added, which keeps the list
// within MAX_EVENTS.
void NullAudioDevice::Record(AudioEventKind kind, AudioSourceId id, const AudioSourceState& state,
                             const std::string& clip, float volumeScale, bool loop) {
  if (_events.size() >= MAX_EVENTS) _events.pop_front();
  _events.push_back(AudioEvent{kind, id, clip, state.volume, volumeScale, state.pitch, loop, state.mute, Now()});
}

// Resetting the main sound also releases its share of the clip. The source's entry stays in the
// map even when nothing is left in it.
void NullAudioDevice::Prune(Voices& v) const {
  double now = Now();
  if (v.hasMain && v.main.Ended(now)) {
    v.hasMain = false;
    v.main = Sound{};
  }
  std::erase_if(v.oneShots, [now](const Sound& s) { return s.Ended(now); });
}

// Replaces a main sound that is still running but leaves the source's one-shots alone. The event
// is recorded even without a clip; Prune then removes the sound straight away.
void NullAudioDevice::StartMain(AudioSourceId id, const AudioSourceState& state, float volumeScale) {
  Record(AudioEventKind::Play, id, state, state.clip ? state.clip->name() : std::string(), volumeScale, state.loop);
  Voices& v = _voices[id];
  v.hasMain = true;
  v.main = Sound{state.clip, 0.0, Now(), state.pitch, state.loop, false};
  Prune(v);
}

void NullAudioDevice::StartOneShot(AudioSourceId id, const AudioSourceState& state,
                                   const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  Record(AudioEventKind::OneShot, id, state, clip ? clip->name() : std::string(), volumeScale, false);
  Voices& v = _voices[id];
  // A one-shot started on a paused source begins held at 0 and moves only after ResumeAll.
  v.oneShots.push_back(Sound{clip, 0.0, Now(), state.pitch, false, state.paused});
  Prune(v);
}

void NullAudioDevice::StopAll(AudioSourceId id, const AudioSourceState& state) {
  Record(AudioEventKind::Stop, id, state, state.clip ? state.clip->name() : std::string(), 1.0f, state.loop);
  _voices.erase(id);
}

void NullAudioDevice::PauseAll(AudioSourceId id, const AudioSourceState& state) {
  Record(AudioEventKind::Pause, id, state, state.clip ? state.clip->name() : std::string(), 1.0f, state.loop);
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  double now = Now();
  auto hold = [now](Sound& s) {
    if (s.held) return;
    // The position must be stored before held is set, because Position() returns the bare offset
    // once it is. Started at time 10 with pitch 1.5 and paused at 12, the sound keeps offset 3.
    s.offset = s.Position(now);
    s.held = true;
  };
  if (it->second.hasMain) hold(it->second.main);
  for (Sound& s : it->second.oneShots) hold(s);
}

void NullAudioDevice::ResumeAll(AudioSourceId id, const AudioSourceState& state) {
  Record(AudioEventKind::Resume, id, state, state.clip ? state.clip->name() : std::string(), 1.0f, state.loop);
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  double now = Now();
  auto release = [now](Sound& s) {
    if (!s.held) return;
    // Moving the anchor leaves the paused time out: held at 3 seconds and released at time 20 with
    // pitch 1.5, the sound is at 4.5 at time 21.
    s.anchor = now;
    s.held = false;
  };
  if (it->second.hasMain) release(it->second.main);
  for (Sound& s : it->second.oneShots) release(s);
}

void NullAudioDevice::ApplyLoop(AudioSourceId id, const AudioSourceState& state) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  Voices& v = it->second;
  // A sound that ended before the change stays ended.
  Prune(v);
  if (!v.hasMain || state.loop) return;
  double now = Now();
  // Fixes the wrapped position while loop is still set. A 2-second clip looping since 0 is at 1
  // when the time is 5; without this step its position would become 5 and it would end at once
  // instead of a second later.
  v.main.offset = v.main.Position(now);
  v.main.anchor = now;
  v.main.loop = state.loop;
}

bool NullAudioDevice::AnySounding(AudioSourceId id, const AudioSourceState&) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return false;
  // Prunes first, so a sound whose clip has run out since the last call isn't reported as
  // sounding.
  Prune(it->second);
  return it->second.hasMain || !it->second.oneShots.empty();
}

std::size_t NullAudioDevice::RunningSounds(AudioSourceId id) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return 0;
  Prune(it->second);
  return (it->second.hasMain ? 1u : 0u) + it->second.oneShots.size();
}

double NullAudioDevice::MainPosition(AudioSourceId id) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return -1.0;
  Prune(it->second);
  return it->second.hasMain ? it->second.main.Position(Now()) : -1.0;
}

}  // namespace tv
