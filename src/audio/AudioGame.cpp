/*
 * Hands level clips to AudioManager and switches looping or ambient effect sources with the sound
 * option. SceneFXUpdate handles sources that play by themselves, found by name or listed in
 * activeSources. The other play methods pick a catalogue item and pass it to
 * AudioManager::PlayEffect, which applies the option itself.
 */
#include "audio/AudioGame.h"

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/engine/World.h"
#include "platform/math/Random.h"

namespace tv {

namespace {

// Must stay lower case, because the object's name is lowered before the search.
constexpr const char* FX_MARK = "fx";

bool NamedAsEffect(const GameObject& object) {
  return text::ToLower(object.name).find(FX_MARK) != std::string::npos;
}

void PlayOrStop(AudioSource& source, bool playable) {
  if (playable)
    source.Play();
  else
    source.Stop();
}

// True means the item reached the manager, not that it was heard: PlayEffect ignores it while
// sound is off.
bool PlayThroughManager(const AudioItem& item) {
  AudioManager* manager = AudioManager::Instance();
  if (!manager) {
    LogOnce("AudioGame.NoAudioManager", "AudioGame: no AudioManager in the loaded scenes; nothing is played");
    return false;
  }
  manager->PlayEffect(item, false, 1.0f);
  return true;
}

}  // namespace

void AudioGame::Awake() { SceneFXUpdate(IsSoundsPlayable()); }

bool AudioGame::IsSoundsPlayable() const { return AudioManager::CurrentOptions().sound; }

void AudioGame::SceneFXUpdate(bool playable) {
  for (AudioSource* source : World::Current().FindAll<AudioSource>(false))
    if (source->isActiveAndEnabled() && NamedAsEffect(source->gameObject())) PlayOrStop(*source, playable);
  // `i` advances only past entries that are kept, since erasing moves the next entry into the same
  // place.
  for (std::size_t i = 0; i < activeSources.size();) {
    AudioSource* source = activeSources[i].Get();
    if (!source) {
      activeSources.erase(activeSources.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    PlayOrStop(*source, playable);
    ++i;
  }
}

void AudioGame::AddActiveSource(AudioSource* source) {
  if (!source) return;
  Ref<AudioSource> ref = source;
  if (std::find(activeSources.begin(), activeSources.end(), ref) == activeSources.end()) activeSources.push_back(ref);
}

void AudioGame::RemoveActiveSource(AudioSource* source) {
  if (!source) return;
  std::erase(activeSources, Ref<AudioSource>(source));
}

const AudioItem* AudioGame::InTurn(const std::vector<AudioItem>& items, int index) {
  if (items.empty()) return nullptr;
  const auto n = static_cast<long long>(items.size());
  // The remainder of a negative index is negative, so n is added and the modulo taken again: with
  // 3 items, -1 becomes -1 + 3 = 2. The wide type keeps the sum from overflowing.
  const long long i = ((static_cast<long long>(index) % n) + n) % n;
  return &items[static_cast<std::size_t>(i)];
}

int AudioGame::NextInTurn(const std::vector<AudioItem>& items, int index) {
  if (items.empty()) return 0;
  const auto n = static_cast<long long>(items.size());
  const long long next = ((static_cast<long long>(index) % n) + n) % n + 1;
  return next >= n ? 0 : static_cast<int>(next);
}

bool AudioGame::PlayLineComplete(int& lineSoundIndex) {
  const AudioItem* item = InTurn(puzzleLineComplete, lineSoundIndex);
  if (!item) return false;
  // The result is ignored, so the turn advances and true is returned even without an AudioManager.
  PlayThroughManager(*item);
  lineSoundIndex = NextInTurn(puzzleLineComplete, lineSoundIndex);
  return true;
}

bool AudioGame::PlayTovrinCompleted() {
  if (tovrinCompleted.empty()) return false;
  const int index = Random::Global().Range(0, static_cast<int>(tovrinCompleted.size()));
  // Unlike PlayLineComplete, this also returns false when there is no AudioManager.
  return PlayThroughManager(tovrinCompleted[static_cast<std::size_t>(index)]);
}

// The member pointer names the clip to play, such as &AudioGame::doorOpen.
void AudioGame::PlayClip(AudioItem AudioGame::*item) {
  AudioManager* audio = AudioManager::Instance();
  AudioGame* clips = Instance();
  if (audio && clips) audio->PlayEffect(clips->*item, false, 1.0f);
}

}  // namespace tv
