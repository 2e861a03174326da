/*
 * Keeps the save record and the comfort options, stores them encrypted, and loads and unloads the
 * level scenes. Awake reads both entries, then Start subscribes to scene loads. Progress changes
 * go into saveData and then through SaveAll, which writes at most once within a frame and leaves a
 * further save to a later Update. A level load is a sequence that waits out a running unload,
 * removes the old level, loads the new one and hands over to the GUI and the player. After a
 * progress reset, a remembered scene handle keeps the level being left from changing the record.
 */
#include "core/GameSettings.h"

#include <algorithm>
#include <limits>

#include "core/AESKrypto.h"
#include "core/SceneNames.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "services/AdsController.h"
#include "services/Analytics.h"
#include "world/PlayerController.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/storage/PreferencesStore.h"

namespace tv {

namespace {

// Created at first use, so a factory can be set before any GameSettings exists.
GameSettings::StoreFactory& Factory() {
  static GameSettings::StoreFactory factory;
  return factory;
}

// Calls made outside World::Tick (start-up, tools, tests) are not part of a
// frame, so they have no per-frame write budget.
bool InsideFrame() { return World::HasCurrent() && World::Current().phase() != FramePhase::Idle; }

// Back to the menu when the level scene cannot be loaded.
void ReturnToMenu() {
  if (GameGUI* gui = GameGUI::Instance()) gui->GoToMenu();
}

}  // namespace

// Consulted only when a store is opened. An object that already holds a store keeps it, so the
// factory has to be set before Awake.
void GameSettings::SetStoreFactory(StoreFactory factory) { Factory() = std::move(factory); }

// --- lifecycle -----------------------------------------------------------------

void GameSettings::Awake() {
  // LoadAll comes first because it opens the store; LoadComfort reads through GetStringValue,
  // which fails without one.
  LoadAll();
  LoadComfort();
}

void GameSettings::Start() {
  World::Current().sceneManager().AddSceneLoaded(this, "GameSettings.OnSceneLoaded",
                                                 [this](SceneHandle scene) { OnSceneLoaded(scene); });
  Application::targetFrameRate = TARGET_FRAME_RATE;
  Application::keepScreenAwake = true;
}

void GameSettings::Update() {
  // Carries out a save that SaveAll put off. With two saves in frame 10, the first writes, the
  // second sets the flag, and frame 11 writes the record as it is by then.
  if (_writePending && _lastWriteFrame != Time::frameCount) WriteRecord();
}

void GameSettings::OnDestroy() {
  // The last chance of the run, also for a write that failed earlier.
  if (hasUnsavedChanges()) WriteRecord();
}

void GameSettings::OnApplicationPause(bool paused) {
  // The process may not come back from the background: write now, also when
  // nothing changed, whatever this frame has written already.
  if (paused) WriteRecord();
}

// --- the record ------------------------------------------------------------------

void GameSettings::OpenStore() {
  if (_store) return;
  const std::string dir = PreferencesStore::DataDirectory();
  if (Factory()) _store = Factory()(dir);
  // Also covers a factory that returns null, so a store is there on return.
  if (!_store) _store = std::make_unique<PreferencesStore>(dir);
}

// There are three ways out: with no record it starts fresh; a readable record is taken over, and
// saved again if members were lost; any other text is kept aside before a fresh start.
void GameSettings::LoadAll() {
  OpenStore();
  // NO_RECORD is passed as the default, so an absent entry comes back as that marker and a first
  // start can be told from a failed read.
  Result<std::string> stored = GetStringValue(SAVE_KEY, true, NO_RECORD);
  std::string reason;
  if (stored.ok()) {
    if (stored.value() == NO_RECORD) {
      StartFresh();
      return;
    }
    LogInfo("Load All");
    SaveReadReport report;
    Result<SaveData> record = ReadSaveData(stored.value(), &report);
    if (record.ok()) {
      saveData = std::move(record).value();
      // A record that could be read means this is not a first start, whatever flag was stored in
      // it.
      saveData.firstStart = false;
      // The record is kept encrypted at rest; its clear text is for debugging only.
      LogDebug("SAVE DATA: ", stored.value());
      if (report.lost > 0) {
        // The text is kept aside and the mended record written at once, so
        // the next start neither keeps the same text again nor loses it.
        KeepUnreadableRecord(std::to_string(report.lost) + " member(s) lost", false);
        SaveAll();
      }
      return;
    }
    reason = record.error();
  } else {
    reason = stored.error();
  }
  // Has to come before StartFresh, whose save replaces the stored entry. It may also set
  // _saveBlocked, which makes that save refuse to overwrite the only copy.
  KeepUnreadableRecord(reason, true);
  StartFresh();
}

void GameSettings::StartFresh() {
  saveData = SaveData{};
  LogInfo("Load All First start");
  saveData.options = Options::FirstStart();
  // Saved at once so that the next start finds a record instead of coming here again.
  SaveAll();
}

// Appends the stored entry to a numbered row of backups that holds at most
// KEPT_UNREADABLE_RECORDS. With a limit of 3 and backups 1, 2 and 3 present, the first is dropped,
// 2 and 3 move down to 1 and 2, and the new text becomes 3. The changes are not flushed here, so
// the caller has to save afterwards.
void GameSettings::KeepUnreadableRecord(const std::string& reason, bool startingFresh) {
  const char* outcome = startingFresh ? "starting as on a first start" : "playing on with the rest";
  const AESKrypto krypto;
  auto keyOf = [&krypto](int n) { return krypto.Encrypt(UNREADABLE_KEY_PREFIX + std::to_string(n)); };
  Result<std::string> recordKey = krypto.Encrypt(SAVE_KEY);
  if (!recordKey.ok()) {
    // Without the cipher nothing can be written either, so the stored entry
    // stays as it is.
    LogError("Load All: the stored save record cannot be read (", reason, "); ", outcome,
             ", the stored entry is left as it is");
    return;
  }
  // The kept texts, oldest first. Backups are always numbered 1 ... n
  // without gaps (older builds filled them the same way), so the first
  // missing number ends them.
  std::vector<std::string> kept;
  for (int n = 1; n <= MAX_BACKUP_PROBE; ++n) {
    Result<std::string> key = keyOf(n);
    if (!key.ok() || !_store->Has(key.value())) break;
    kept.push_back(_store->Get(key.value(), ""));
  }
  const std::size_t before = kept.size();
  // One place is kept free for the text that is added below.
  const auto room = static_cast<std::size_t>(KEPT_UNREADABLE_RECORDS - 1);
  std::size_t dropped = 0;
  if (kept.size() > room) {
    dropped = kept.size() - room;
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(dropped));
  }
  // Read straight from the store, not through GetStringValue: the text is copied as it is stored,
  // because it may be the decryption that failed.
  kept.push_back(_store->Get(recordKey.value(), ""));

  // Renumbered newest last, in the memory image only: the next SaveAll
  // writes them together with the record in one durable write.
  Status status;
  for (std::size_t i = 0; i < kept.size() && status.ok(); ++i) {
    Result<std::string> key = keyOf(static_cast<int>(i + 1));
    status = key.ok() ? _store->Set(key.value(), kept[i]) : Status(Failure{key.error()});
  }
  if (!status.ok()) {
    // WriteRecord refuses to write while this is set; otherwise the next save would replace a text
    // that has no backup.
    _saveBlocked = true;
    LogError("Load All: the stored save record cannot be read (", reason, ") nor kept aside (", status.error(),
             "); ", outcome, " without saving");
    return;
  }
  // Removes numbers past the new end when more backups were found than the limit allows: with 5
  // found and a limit of 3, numbers 4 and 5 go. Left in place, they would be taken for newer
  // backups next time.
  for (std::size_t n = kept.size() + 1; n <= before; ++n)
    if (Result<std::string> key = keyOf(static_cast<int>(n)); key.ok()) _store->Delete(key.value());
  if (dropped > 0)
    LogWarning("Load All: dropped the ", dropped, " oldest kept-aside save record(s), keeping the newest ",
               KEPT_UNREADABLE_RECORDS);
  const std::string where = "kept unchanged under \"" + std::string(UNREADABLE_KEY_PREFIX) + std::to_string(kept.size()) + "\"";
  if (startingFresh)
    LogError("Load All: the stored save record cannot be read (", reason, "); ", where, ", ", outcome);
  else
    LogWarning("Load All: the stored save record was read in part (", reason, "); ", where, ", ", outcome);
}

// Writes now, or leaves the write to Update if this frame has already had one. Outside a frame
// each call writes. Callers change saveData first, since a postponed write takes whatever it holds
// at that time.
void GameSettings::SaveAll() {
  if (InsideFrame() && _lastWriteFrame == Time::frameCount) {
    _writePending = true;
    return;
  }
  WriteRecord();
}

// Writes the record without asking about the frame, which is why pausing and destruction call it
// directly. On failure it sets _writeFailed and returns false; saveData is untouched, so a later
// write still carries every change.
bool GameSettings::WriteRecord() {
  // The whole record is written, so this write covers a postponed one too.
  _writePending = false;
  // Noted before the attempt: a failed write uses up the frame as well, and SaveAll does not try
  // again until a later one.
  if (InsideFrame()) _lastWriteFrame = Time::frameCount;
  if (!_store) OpenStore();
  LogInfo("Save All");
  if (_saveBlocked) {
    _writeFailed = true;
    LogError("Save All failed: the unreadable stored record could not be kept aside, so it is not overwritten");
    return false;
  }
  const std::string text = WriteSaveData(saveData);
  Status status = SetStringValue(SAVE_KEY, text);
  LogDebug("SAVE DATA: ", text);
  // SetStringValue changes only the store's memory image; Flush makes it durable, together with
  // any backups renumbered by KeepUnreadableRecord.
  if (status.ok()) status = _store->Flush();
  if (!status.ok()) {
    _writeFailed = true;
    LogError("Save All failed: ", status.error(), "; the stored record is unchanged, retrying at the next save");
    return false;
  }
  _writeFailed = false;
  return true;
}

// The value is kept in the record as currentAdsCounter.
void GameSettings::SetMistakeCounter(std::int32_t value) {
  saveData.currentAdsCounter = value;
  SaveAll();
}

// --- levels ----------------------------------------------------------------------

bool GameSettings::IsLoadingLevel() const {
  // The flag alone could outlive a sequence stopped from outside (its
  // object deactivated); the sequence alone still runs while its last steps
  // hand over to the GUI and the player.
  return LoadRunning() || UnloadRunning();
}

bool GameSettings::LoadRunning() const { return _loading && IsSequenceRunning(_loadSequence); }

// Concerns only an unload begun by UnloadLevel. The one inside IE_LoadGame is not stored here; it
// is part of the load and is waited for there.
bool GameSettings::UnloadRunning() const { return _unloadOperation && !_unloadOperation->IsDone(); }

void GameSettings::LoadLevel(int level) {
  // A running unload is waited for by the load; refusing it would leave the
  // player on the loading screen.
  if (LoadRunning()) {
    LogWarning("LoadLevel(", level, ") ignored: a level load is still running");
    return;
  }
  // A negative argument asks for the saved level: LoadLevel(-1) with currentLevel 4 loads level 4.
  if (level < 0) {
    level = saveData.currentLevel;
    if (level < 0) {
      LogWarning("LoadLevel: the saved level ", level, " is negative; loading level 0");
      // Corrected in memory only; it reaches the store with the next save.
      saveData.currentLevel = 0;
      level = 0;
    }
  }
  // Set before the sequence starts because IE_LoadGame clears it. In the other order, a sequence
  // that ended at once would leave the flag set.
  _loading = true;
  _loadSequence = StartSequence(IE_LoadGame(level));
}

// Turns a level number into a build index, one higher because entry 0 is not treated as a level.
// With 5 scenes, levels 0 to 3 give 1 to 4, level 7 is held at 4 and a negative level gives 1.
// With fewer than 2 scenes there is no level and the result is -1.
int GameSettings::LevelBuildIndex(int level) const {
  const SceneManager& scenes = World::Current().sceneManager();
  const int count = scenes.sceneCountInBuildSettings();
  if (count < 2) return -1;
  if (level < 0) {
    LogWarning("IE_LoadGame: level ", level, " is negative; loading level 0");
    return 1;
  }
  if (level >= count - 1) {
    const int last = count - 1;
    LogWarning("IE_LoadGame: level ", level, " is past the last scene of the build list; loading ",
               scenes.buildList()[static_cast<std::size_t>(last)].name);
    return last;
  }
  return level + 1;
}

// Runs over several frames, so what was true at the start may have changed after each wait. Each
// way out must clear _loading and, on failure, return to the menu, or the player would stay on the
// loading screen.
Sequence GameSettings::IE_LoadGame(int level) {
  while (UnloadRunning()) co_await NextFrame{};
  if (levelScene.IsLoaded()) {
    AsyncOperationPtr unload = World::Current().sceneManager().UnloadSceneAsync(levelScene);
    while (unload && !unload->IsDone()) co_await NextFrame{};
  }

  SceneManager& scenes = World::Current().sceneManager();
  const int buildIndex = LevelBuildIndex(level);
  if (buildIndex < 0) {
    LogError("IE_LoadGame: the build list holds no level scene; back to the menu");
    _loading = false;
    ReturnToMenu();
    co_return;
  }
  // Copied, because the name is needed again after the waits, for the error message.
  const std::string sceneName = scenes.buildList()[static_cast<std::size_t>(buildIndex)].name;
  AsyncOperationPtr load = scenes.LoadSceneAsync(buildIndex);
  _loadOperation = load;

  if (AdsController* ads = AdsController::Instance()) ads->Initialize();

  // Looked at only while wasLevelLoaded is still false: finishedGame is set here when that first
  // load goes straight to the FUTURE_LEVELS scene, not when a later one arrives there.
  if (!wasLevelLoaded) {
    if (sceneName == scene_names::FUTURE_LEVELS) finishedGame = true;
    wasLevelLoaded = true;
  }

  // Activation is held back until loading has reached ACTIVATION_PROGRESS, then released and
  // waited for. The first wait also ends on IsDone, so an operation that finishes early does not
  // hang the sequence.
  load->allowSceneActivation = false;
  while (!load->IsDone() && load->progress() < ACTIVATION_PROGRESS) co_await NextFrame{};
  load->allowSceneActivation = true;
  while (!load->IsDone()) co_await NextFrame{};
  _loadOperation = nullptr;
  // Cleared before the failure check, so both ways out leave the load marked as ended.
  _loading = false;

  if (load->failed()) {
    LogError("IE_LoadGame: level ", buildIndex - 1, " (scene '", sceneName, "') failed to load: ", load->error(),
             "; back to the menu");
    ReturnToMenu();
    co_return;
  }

  // buildIndex - 1 is the level after clamping, so the event goes out whenever build index 3 has
  // loaded, whichever number was asked for.
  if (buildIndex - 1 == 2)
    if (Analytics* analytics = Analytics::Instance()) analytics->LogFirstLevelLoaded();
  // The load counts as ended here, so these may start another load or an unload.
  if (GameGUI* gui = GameGUI::Instance()) gui->DeactivateLoading(0);
  if (PlayerController* player = PlayerController::Instance()) player->Init();
}

// A scene that is not a menu scene becomes levelScene, the handle that UnloadLevel and the next
// load use to remove it, and is made the active scene.
void GameSettings::OnSceneLoaded(SceneHandle scene) {
  if (scene_names::IsMenuScene(scene.name())) return;
  levelScene = scene;
  World::Current().sceneManager().SetActiveScene(scene);
}

// Refused during a load because that sequence removes the old level itself, and during an unload
// because a second one would replace the operation being waited for. Without a loaded level it
// does nothing.
void GameSettings::UnloadLevel() {
  if (IsLoadingLevel()) {
    LogWarning("UnloadLevel ignored: a level load or unload is still running");
    return;
  }
  if (levelScene.IsLoaded()) _unloadOperation = World::Current().sceneManager().UnloadSceneAsync(levelScene);
}

void GameSettings::CompleteLevel() {
  if (ProgressFrozen()) {
    LogInfo("CompleteLevel ignored: the progress was reset and the level is being left");
    return;
  }
  // Stops at the largest 32-bit value, since overflow of a signed integer is undefined.
  if (saveData.currentLevel < std::numeric_limits<std::int32_t>::max()) ++saveData.currentLevel;
  SaveAll();
}

// --- progress ----------------------------------------------------------------------

void GameSettings::FreezeProgressUntilLevelUnloads() {
  // Without a loaded level no scene could still report old progress, so nothing is frozen.
  if (levelScene.IsLoaded()) _frozenScene = levelScene;
}

// The check also ends the freeze: once the remembered scene is gone, the handle is cleared and
// progress counts again. That is why the method is not const.
bool GameSettings::ProgressFrozen() {
  // Valid until the scene is gone, also while it is unloading.
  if (_frozenScene.IsValid()) return true;
  _frozenScene = SceneHandle{};
  return false;
}

// Finds the entry by name, or appends one. The reference points into the array, so a later call
// that appends may move the entry; do not hold it across calls.
LevelProgress& GameSettings::GetLevelProgress(const std::string& level) {
  if (ProgressFrozen()) {
    LogInfo("GetLevelProgress: the progress was reset; ", level, " gets a scratch entry outside the record");
    // Callers still get something they can write to. The entry is reset at each call during a
    // freeze, so nothing written to it lasts.
    _scratchProgress = LevelProgress{};
    _scratchProgress.name = level;
    return _scratchProgress;
  }
  if (!saveData.levelsProgress) {
    LevelProgress entry;
    entry.name = level;
    // Creates the array with the entry for `level` as its only element, which the search below
    // then finds.
    saveData.levelsProgress.emplace(1, std::move(entry));
  }
  auto& levels = *saveData.levelsProgress;
  for (LevelProgress& entry : levels)
    if (entry.name == level) return entry;
  LevelProgress entry;
  entry.name = level;
  levels.push_back(std::move(entry));
  return levels.back();
}

// Accepts either the entry obtained from GetLevelProgress and changed in place, or a separate
// object, which is copied into the entry for `level`. Both are saved.
void GameSettings::SetLevelProgress(const LevelProgress& levelProgress, const std::string& level) {
  if (ProgressFrozen()) {
    LogInfo("SetLevelProgress ignored: the progress was reset and ", level, " is being left");
    return;
  }
  // Compares addresses, not contents: if the argument is the stored entry itself, nothing has to
  // be copied and only the save remains.
  const bool isTheEntry = saveData.levelsProgress &&
                          std::any_of(saveData.levelsProgress->begin(), saveData.levelsProgress->end(),
                                      [&](const LevelProgress& e) { return &e == &levelProgress && e.name == level; });
  if (!isTheEntry) {
    // Copied out first: it may be another entry of the array that appending
    // the entry for `level` moves.
    LevelProgress copy = levelProgress;
    // The copy is filed under `level`, whatever name it came with; otherwise the next search would
    // not find it.
    copy.name = level;
    GetLevelProgress(level) = std::move(copy);
  }
  SaveAll();
}

void GameSettings::SavePuzzleLines(const std::string& level, int tovrin, int tier, int index,
                                   std::vector<std::int32_t> grid) {
  if (ProgressFrozen()) {
    LogInfo("SavePuzzleLines ignored: the progress was reset and ", level, " is being left");
    return;
  }
  // The bound comes from the array type, so it follows a change of its size; the range in the log
  // text does not.
  if (index < 0 || index >= static_cast<int>(TierPuzzleArray{}.size())) {
    LogWarning("SavePuzzleLines: puzzle index ", index, " of ", TierPuzzleKey(tovrin, tier), " in ", level,
               " is outside 0...3; not saved");
    return;
  }
  LevelProgress& entry = GetLevelProgress(level);
  // Works on a copy of the map, empty if the entry has none yet, which is moved back before the
  // save.
  auto puzzles = entry.tierPuzzles.value_or(std::map<std::string, TierPuzzleArray>{});
  const std::string key = TierPuzzleKey(tovrin, tier);
  const auto slot = static_cast<std::size_t>(index);
  auto found = puzzles.find(key);
  if (found != puzzles.end()) {
    TierPuzzleArray& array = found->second;
    // An unused slot needs a PuzzleProgress before its matrix can be set; in a used one only the
    // matrix is replaced.
    if (!array[slot]) array[slot] = PuzzleProgress{};
    array[slot]->matrix = std::move(grid);
  } else {
    // First puzzle under this key: for index 2, slot 2 is filled and the others stay empty,
    // meaning no progress.
    TierPuzzleArray array;
    array[slot] = PuzzleProgress{std::move(grid)};
    puzzles.emplace(key, std::move(array));
  }
  entry.tierPuzzles = std::move(puzzles);
  SaveAll();
}

void GameSettings::SavePuzzleBoxState(const std::string& level, int boxIndex, bool state) {
  if (ProgressFrozen()) {
    LogInfo("SavePuzzleBoxState ignored: the progress was reset and ", level, " is being left");
    return;
  }
  if (boxIndex < 0) {
    LogWarning("SavePuzzleBoxState: box index ", boxIndex, " in ", level, " is negative; not saved");
    return;
  }
  LevelProgress& entry = GetLevelProgress(level);
  auto& states = entry.puzzleBoxesStates;
  // A missing list starts empty and is lengthened below, even for index 0.
  if (!states) states.emplace();
  const auto slot = static_cast<std::size_t>(boxIndex);
  if (slot >= states->size()) {
    LogWarning("SavePuzzleBoxState: box index ", boxIndex, " in ", level, " is past the ", states->size(),
               " stored states; the list is lengthened");
    // With 3 stored states and box index 5 the list grows to 6: positions 3 and 4 become false,
    // and 5 then gets `state`.
    states->resize(slot + 1, false);
  }
  (*states)[slot] = state;
  SaveAll();
}

void GameSettings::SaveTovrinInteraction(const std::string& level, int tovrin) {
  if (ProgressFrozen()) {
    LogInfo("SaveTovrinInteraction ignored: the progress was reset and ", level, " is being left");
    return;
  }
  // GetLevelProgress adds an entry if the level has none, so this works before other progress is
  // stored.
  GetLevelProgress(level).lastTovrinInteraction = tovrin;
  SaveAll();
}

// --- options -------------------------------------------------------------------------

void GameSettings::OnSoundsButton() {
  // On or off follows from the volume: at or below MIN_VOLUME_EPSILON counts as off. The flag is
  // set before the event, so handlers that read it see the new state; the event itself carries
  // only the volume. Nothing is saved here.
  saveData.options.sound = saveData.options.soundVolume > MIN_VOLUME_EPSILON;
  OnSoundChanged.Raise(saveData.options.soundVolume);
}

void GameSettings::OnMusicButton() {
  // Same order as for sound: first the flag, then the event.
  saveData.options.music = saveData.options.musicVolume > MIN_VOLUME_EPSILON;
  OnMusicChanged.Raise(saveData.options.musicVolume);
}

// --- the encrypted store -----------------------------------------------------------------

namespace {
// The typed accessors below return this instead of opening a store, unlike WriteRecord and
// SaveComfort, so they work only once OpenStore has run.
Failure NoStore() { return Failure{"the preferences store is not open"}; }
}  // namespace

// --- comfort options ------------------------------------------------------------

void GameSettings::LoadComfort() {
  // Reset first, so that each early return below leaves the defaults in force.
  comfort = ComfortOptions{};
  Result<std::string> stored = GetStringValue(ComfortOptions::STORE_KEY, true, "");
  if (!stored.ok()) {
    LogWarning("Comfort options: the stored entry cannot be read (", stored.error(), "); the defaults are used");
    return;
  }
  if (stored.value().empty()) return;
  ComfortReadReport report;
  Result<ComfortOptions> read = ReadComfort(stored.value(), &report);
  if (!read.ok()) {
    LogWarning("Comfort options: the stored entry is damaged (", read.error(), "); the defaults are used");
    return;
  }
  // Assigned directly rather than through SetComfort, so loading raises no OnComfortChanged.
  comfort = read.value();
  if (!report.mended.empty()) LogWarning("Comfort options: ", report.mended);
}

// Changes the options in memory and tells the listeners. Storing them is a separate step,
// SaveComfort.
void GameSettings::SetComfort(const ComfortOptions& options) {
  comfort = options;
  OnComfortChanged.Raise(comfort);
}

// The text replaces all options, not just those it names: ReadComfort starts from the defaults, so
// a member left out goes back to its default. Text that cannot be read changes nothing.
void GameSettings::SetComfortFromText(const std::string& text) {
  ComfortReadReport report;
  Result<ComfortOptions> read = ReadComfort(text, &report);
  if (!read.ok()) {
    LogWarning("SetComfortFromText: '", text, "' is ", read.error(), "; the options stay");
    return;
  }
  if (!report.mended.empty()) LogWarning("SetComfortFromText: ", report.mended);
  SetComfort(read.value());
  LogInfo("Comfort options set: ", WriteComfort(comfort));
}

// Static, so callers need no settings object; without one the answer is false.
bool GameSettings::ReduceMotion() {
  const GameSettings* settings = Instance();
  return settings && settings->comfort.reduceMotion;
}

// Writes at once, apart from the frame limit of SaveAll. It does not ask about _saveBlocked
// either, because the comfort entry has its own key and cannot overwrite the save record.
bool GameSettings::SaveComfort() {
  if (!_store) OpenStore();
  Status status = SetStringValue(ComfortOptions::STORE_KEY, WriteComfort(comfort));
  if (status.ok()) status = _store->Flush();
  if (!status.ok()) {
    LogError("Comfort options not saved: ", status.error(), "; they stay for this run");
    return false;
  }
  return true;
}

Result<std::string> GameSettings::GetStringValue(const std::string& stringKey, bool hasDefaultValue,
                                                 const std::string& defaultValue) const {
  if (!_store) return NoStore();
  return AESKrypto::GetStringValue(*_store, stringKey, hasDefaultValue, defaultValue);
}

// The default is text as well and goes through the same parser as a stored value. Plain text that
// is no number gives 0, not an error; errors stand for a missing store or a failed decryption.
Result<std::int32_t> GameSettings::GetIntValue(const std::string& stringKey, bool hasDefaultValue,
                                               const std::string& defaultValue) const {
  if (!_store) return NoStore();
  return AESKrypto::GetIntValue(*_store, stringKey, hasDefaultValue, defaultValue);
}

Result<bool> GameSettings::GetBoolValue(const std::string& stringKey, bool hasDefaultValue,
                                        const std::string& defaultValue) const {
  if (!_store) return NoStore();
  return AESKrypto::GetBoolValue(*_store, stringKey, hasDefaultValue, defaultValue);
}

Result<float> GameSettings::GetFloatValue(const std::string& stringKey, bool hasDefaultValue,
                                          const std::string& defaultValue) const {
  if (!_store) return NoStore();
  return AESKrypto::GetFloatValue(*_store, stringKey, hasDefaultValue, defaultValue);
}

// None of the four setters flushes: a new value becomes durable with the next successful flush,
// such as the one in WriteRecord or SaveComfort.
Status GameSettings::SetStringValue(const std::string& stringKey, const std::string& value) {
  if (!_store) return NoStore();
  return AESKrypto::SetStringValue(*_store, stringKey, value);
}

Status GameSettings::SetIntValue(const std::string& stringKey, std::int32_t value) {
  if (!_store) return NoStore();
  return AESKrypto::SetIntValue(*_store, stringKey, value);
}

Status GameSettings::SetBoolValue(const std::string& stringKey, bool value) {
  if (!_store) return NoStore();
  return AESKrypto::SetBoolValue(*_store, stringKey, value);
}

Status GameSettings::SetFloatValue(const std::string& stringKey, float value) {
  if (!_store) return NoStore();
  return AESKrypto::SetFloatValue(*_store, stringKey, value);
}

}  // namespace tv
