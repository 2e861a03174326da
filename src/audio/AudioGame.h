#pragma once
// AudioGame: the clip catalogue of everything heard in the levels, and the
// sound option's hold on the scenes' effect sources. One in the loaded
// scenes (it sits on the menu scene, which stays loaded, so every level
// finds it).
//
// `activeSources` (run time, empty at creation) lists sources that follow the
// sound option together with the scenes' effect sources: SceneFXUpdate plays
// or stops every active source whose object's name contains "fx" (any case)
// and every listed source, dropping listed sources that no longer exist.
// Awake runs SceneFXUpdate with the sound option.
//
// Arrays: an empty array plays nothing. PlayLineComplete takes the array's
// clips in turn (the index wraps modulo the length, also when out of range);
// PlayTovrinCompleted picks one at random (Random::Global()). Both play
// through AudioManager::PlayEffect(item, false, 1).
// Main thread only.
#include <cstddef>
#include <vector>

#include "audio/AudioItem.h"
#include "core/Singleton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Reflection.h"

namespace tv {

class AudioGame : public Singleton<AudioGame> {
  TV_COMPONENT(AudioGame)

 public:
  AudioItem puzzleCompleteBad;
  AudioItem puzzleCompleteSuccess;
  AudioItem puzzleEnter;
  AudioItem puzzleExit;
  AudioItem puzzleSlotClick;
  std::vector<AudioItem> puzzleLineComplete;
  AudioItem puzzleBoxOpen;
  AudioItem puzzleBoxOrnament;
  AudioItem doorUnlock;
  AudioItem doorOpen;
  AudioItem stoneTrigger1;
  AudioItem stoneTrigger2;
  AudioItem tovrinUnlock;
  AudioItem tovrinUnlockDebris;
  std::vector<AudioItem> tovrinCompleted;
  AudioItem gateOpen;

  std::vector<Ref<AudioSource>> activeSources;

  // Plays (playable) or stops every active "fx" source of the loaded scenes,
  // then every entry of activeSources in order.
  void SceneFXUpdate(bool playable);
  // A null source is ignored; a source already listed is not listed twice.
  void AddActiveSource(AudioSource* source);
  void RemoveActiveSource(AudioSource* source);
  // The sound option.
  bool IsSoundsPlayable() const;

  // The item at `index` modulo the array's length; null for an empty array.
  static const AudioItem* InTurn(const std::vector<AudioItem>& items, int index);
  // The index after `index`, back to 0 after the last; 0 for an empty array.
  static int NextInTurn(const std::vector<AudioItem>& items, int index);
  // Plays puzzleLineComplete in turn and advances `lineSoundIndex`; false
  // (nothing played, index unchanged) when the array is empty.
  bool PlayLineComplete(int& lineSoundIndex);
  // Plays one tovrinCompleted clip chosen at random; false when empty.
  bool PlayTovrinCompleted();

  static void Reflect(Reflector<AudioGame>& r) {
    r.Field("puzzleCompleteBad", &AudioGame::puzzleCompleteBad)
        .Field("puzzleCompleteSuccess", &AudioGame::puzzleCompleteSuccess)
        .Field("puzzleEnter", &AudioGame::puzzleEnter)
        .Field("puzzleExit", &AudioGame::puzzleExit)
        .Field("puzzleSlotClick", &AudioGame::puzzleSlotClick)
        .Field("puzzleLineComplete", &AudioGame::puzzleLineComplete)
        .Field("puzzleBoxOpen", &AudioGame::puzzleBoxOpen)
        .Field("puzzleBoxOrnament", &AudioGame::puzzleBoxOrnament)
        .Field("doorUnlock", &AudioGame::doorUnlock)
        .Field("doorOpen", &AudioGame::doorOpen)
        .Field("stoneTrigger1", &AudioGame::stoneTrigger1)
        .Field("stoneTrigger2", &AudioGame::stoneTrigger2)
        .Field("tovrinUnlock", &AudioGame::tovrinUnlock)
        .Field("tovrinUnlockDebris", &AudioGame::tovrinUnlockDebris)
        .Field("tovrinCompleted", &AudioGame::tovrinCompleted)
        .Field("gateOpen", &AudioGame::gateOpen)
        .Method("SceneFXUpdate", &AudioGame::SceneFXUpdate);
  }

 // One of these clips as a one-shot effect at its own volume; nothing when either
  // singleton is missing (scenes and tests without audio).
  static void PlayClip(AudioItem AudioGame::*item);

 protected:
  void Awake() override;
};

}  // namespace tv
