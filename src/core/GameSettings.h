#pragma once
// GameSettings: the holder of the live save record and the loader of level
// scenes (Singleton; on an object of the menu scene for the whole run). Awake
// opens the preferences store (Config "data_dir", else the store's default)
// and runs LoadAll before any other component wakes (ExecutionOrder), so
// `saveData` is set before anyone reads it. An unreadable stored record, or
// one read with members lost, is kept under "savedata.unreadable.<n>" (the
// newest KEPT_UNREADABLE_RECORDS) in the same durable write as the record
// played on. Level n is build index n + 1 (0 is the menu, which stays loaded).
// Main thread only; nothing here throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ComfortOptions.h"
#include "core/SaveData.h"
#include "core/Singleton.h"
#include "platform/base/Result.h"
#include "platform/engine/Events.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Sequence.h"
#include "platform/storage/IPreferencesStore.h"

namespace tv {

class GameSettings : public Singleton<GameSettings> {
  TV_COMPONENT(GameSettings)

 public:
  static constexpr float MIN_VOLUME_EPSILON = 0.001f;
  static constexpr int TARGET_FRAME_RATE = 60;
  static constexpr const char* SAVE_KEY = "savedata";
  // What GetStringValue answers for an absent record: the first start.
  static constexpr const char* NO_RECORD = "-1";
  static constexpr const char* UNREADABLE_KEY_PREFIX = "savedata.unreadable.";
  // Unreadable records kept aside, newest last; the oldest go first.
  static constexpr int KEPT_UNREADABLE_RECORDS = 5;
  // How far a store written by an older build is searched for backups.
  static constexpr int MAX_BACKUP_PROBE = 10000;
  // The load holds activation until the scene reports this progress.
  static constexpr float ACTIVATION_PROGRESS = 0.9f;

  // Where the store comes from; `directory` is the data directory. The
  // default makes a PreferencesStore there. Tests install their own before
  // the component is created; an empty function restores the default.
  using StoreFactory = std::function<std::unique_ptr<IPreferencesStore>(const std::string& directory)>;
  static void SetStoreFactory(StoreFactory factory);

  // The live record; owned here, never null after Awake.
  SaveData saveData;
  // Raised by OnSoundsButton / OnMusicButton with the volume (0 ... 1).
  Event<float> OnSoundChanged;
  Event<float> OnMusicChanged;
  // The comfort options (ComfortOptions.h), read at Awake after the record.
  ComfortOptions comfort;
  // Raised by SetComfort with the new options.
  Event<const ComfortOptions&> OnComfortChanged;
  // True when the first level scene loaded in this run is FutureLevels.
  bool finishedGame = false;
  // True once the first level load of the run has started.
  bool wasLevelLoaded = false;
  // The level scene that finished loading last; not loaded after an unload.
  SceneHandle levelScene;

  int ExecutionOrder() const override { return -1000; }

  // --- the record ------------------------------------------------------------
  void LoadAll();
  // Durable write of the whole record (temp file, fsync, rename, directory fsync),
  // at most one per frame: a second one in a frame waits for the next frame's
  // update; outside a frame and on pause at once. A failed write is logged,
  // leaves the file as it was and is retried by the next SaveAll, pause or destruction.
  void SaveAll();
  // True while a requested save has not reached the disk (put off to the
  // next frame, or failed and waiting for the next save or pause).
  bool hasUnsavedChanges() const { return _writePending || _writeFailed; }

  // saveData.currentAdsCounter; setting it saves.
  std::int32_t MistakeCounter() const { return saveData.currentAdsCounter; }
  void SetMistakeCounter(std::int32_t value);

  // --- levels ----------------------------------------------------------------
  // Negative: the saved currentLevel (itself negative: level 0). A level past
  // the last scene of the build list loads that last scene (FutureLevels).
  // One load at a time: ignored (logged) while a load runs; waits for a running unload.
  void LoadLevel(int level);
  // Starts the scene load and AdsController.Initialize; once loaded, Analytics (level 2),
  // GameGUI.DeactivateLoading and PlayerController.Init; a failed load: GameGUI.GoToMenu.
  Sequence IE_LoadGame(int level);
  // Ignored (logged) while a load or unload runs.
  void UnloadLevel();
  // currentLevel + 1, then SaveAll.
  void CompleteLevel();
  // True from LoadLevel until the scene load has ended (the last steps, the
  // hooks, already count as done, so they may start another load or an
  // unload), and while an UnloadLevel runs.
  bool IsLoadingLevel() const;
  // The scene load of the running IE_LoadGame (progress for a loading
  // screen); null when none runs.
  AsyncOperationPtr levelLoadOperation() const { return _loadOperation; }

  // --- progress --------------------------------------------------------------
  // The entry named `level`, appended when missing (does not save). The
  // reference belongs to the record: it stays valid until another level's
  // entry is appended or the progress is reset; ask again instead of keeping it.
  LevelProgress& GetLevelProgress(const std::string& level);
  // Saves. Callers change the entry in place; a copy passed here is written
  // back into the entry named `level` first.
  void SetLevelProgress(const LevelProgress& levelProgress, const std::string& level);
  // Stores a copy of `grid` for puzzle `index` (0 ... 3) of the tier, saves.
  // Another index is logged and ignored.
  void SavePuzzleLines(const std::string& level, int tovrin, int tier, int index, std::vector<std::int32_t> grid);
  // A negative index is logged and ignored; an index past the end of the
  // list lengthens it with false (logged). Saves.
  void SavePuzzleBoxState(const std::string& level, int boxIndex, bool state);
  void SaveTovrinInteraction(const std::string& level, int tovrin);

  // From a progress reset until the level scene loaded now has unloaded:
  // SetLevelProgress, SavePuzzleLines, SavePuzzleBoxState,
  // SaveTovrinInteraction and CompleteLevel are ignored (one line each) and
  // GetLevelProgress hands out a scratch entry outside the record, so a
  // puzzle or trigger finishing under the fade cannot write the left level
  // back into the reset record. Nothing is frozen while no level is loaded.
  void FreezeProgressUntilLevelUnloads();
  bool ProgressFrozen();

  // --- options ---------------------------------------------------------------
  // options.sound = soundVolume > MIN_VOLUME_EPSILON; raises OnSoundChanged.
  // Neither saves (the settings screen saves when it is left).
  void OnSoundsButton();
  void OnMusicButton();

  // --- comfort options (under ComfortOptions::STORE_KEY, never in the record) --
  // Missing entry: the defaults, silently. An entry that is not a JSON object:
  // the defaults and one line; members mended on reading: one line naming them.
  void LoadComfort();
  // Replaces `comfort` and raises OnComfortChanged; writes nothing.
  void SetComfort(const ComfortOptions& options);
  // SetComfort with options read as the stored entry is read (members it
  // lacks keep the defaults, mends logged); text that is no JSON object is
  // refused with one line and changes nothing. For scripts and tools.
  void SetComfortFromText(const std::string& text);
  // Durable write of `comfort` (the store's whole image, as SaveAll); false
  // (one line) on failure, `comfort` kept for the next try.
  bool SaveComfort();
  // The live instance's comfort.reduceMotion; false without one.
  static bool ReduceMotion();

  // --- the encrypted store (keys and values encrypted, see AESKrypto.h) -----
  Result<std::string> GetStringValue(const std::string& stringKey, bool hasDefaultValue,
                                     const std::string& defaultValue) const;
  Result<std::int32_t> GetIntValue(const std::string& stringKey, bool hasDefaultValue,
                                   const std::string& defaultValue) const;
  Result<bool> GetBoolValue(const std::string& stringKey, bool hasDefaultValue, const std::string& defaultValue) const;
  Result<float> GetFloatValue(const std::string& stringKey, bool hasDefaultValue,
                              const std::string& defaultValue) const;
  // Memory image only; SaveAll flushes.
  Status SetStringValue(const std::string& stringKey, const std::string& value);
  Status SetIntValue(const std::string& stringKey, std::int32_t value);
  Status SetBoolValue(const std::string& stringKey, bool value);
  Status SetFloatValue(const std::string& stringKey, float value);
  // The open store; null before Awake.
  IPreferencesStore* store() const { return _store.get(); }

  static void Reflect(Reflector<GameSettings>& r) {
    r.Field("finishedGame", &GameSettings::finishedGame)
        .Field("wasLevelLoaded", &GameSettings::wasLevelLoaded)
        .Method("LoadLevel", &GameSettings::LoadLevel)
        .Method("UnloadLevel", &GameSettings::UnloadLevel)
        .Method("CompleteLevel", &GameSettings::CompleteLevel)
        .Method("SaveAll", &GameSettings::SaveAll)
        .Method("OnSoundsButton", &GameSettings::OnSoundsButton)
        .Method("OnMusicButton", &GameSettings::OnMusicButton)
        .Method("SetComfortFromText", &GameSettings::SetComfortFromText);
  }

 protected:
  void Awake() override;
  // Registers the scene-loaded handler (a level becomes the active scene), asks
  // for 60 frames per second and keeps the screen awake.
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void OpenStore();
  void StartFresh();
  // Keeps the stored record text under a backup key; when it cannot be
  // kept, saving stays blocked for the run so it is never lost.
  void KeepUnreadableRecord(const std::string& reason, bool startingFresh);
  // One durable write of the whole record; false (logged) on failure.
  bool WriteRecord();
  void OnSceneLoaded(SceneHandle scene);
  // The build index for `level`, mended into the build list (logged);
  // -1 when the build list has no level scene at all.
  int LevelBuildIndex(int level) const;
  bool LoadRunning() const;
  bool UnloadRunning() const;

  std::unique_ptr<IPreferencesStore> _store;
  bool _writePending = false;
  bool _writeFailed = false;
  bool _saveBlocked = false;
  std::int64_t _lastWriteFrame = -1;
  bool _loading = false;
  SequenceId _loadSequence = 0;
  AsyncOperationPtr _loadOperation;
  AsyncOperationPtr _unloadOperation;
  SceneHandle _frozenScene;
  LevelProgress _scratchProgress;
};

}  // namespace tv
