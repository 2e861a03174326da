// GameSettings and the preferences store: first and later starts, unreadable
// records, failed and deferred writes, the typed values.
#include <gtest/gtest.h>

#include "GameSettingsTestSupport.h"
#include "core/SaveData.h"
#include "platform/storage/PosixFileOps.h"

using namespace tv;
using namespace tv::test;

namespace {

using GameSettingsStore = GameSettingsTest;

// The data directory is new and empty, and no store factory is set, so the record goes to the real
// store file, where StoredEntries and StoredRecord read it back independently of the component.
TEST_F(GameSettingsStore, FirstStartCreatesAndStoresTheRecordAtOnce) {
  World world;
  GameSettings& gs = Create(world);
  // CountMessage compares whole messages, so "Load All" does not match the longer "Load All First
  // start"; CountContaining would count both.
  EXPECT_EQ(CountMessage("info: Load All First start"), 1);
  EXPECT_EQ(CountMessage("info: Load All"), 0);
  EXPECT_TRUE(gs.saveData.firstStart);
  EXPECT_TRUE(gs.saveData.options.sound);
  EXPECT_TRUE(gs.saveData.options.music);
  EXPECT_FLOAT_EQ(gs.saveData.options.sensitivity, 0.5f);
  EXPECT_FLOAT_EQ(gs.saveData.options.soundVolume, 1.0f);
  EXPECT_FLOAT_EQ(gs.saveData.options.musicVolume, 1.0f);
  EXPECT_FALSE(gs.hasUnsavedChanges());

  EXPECT_EQ(StoredEntries().size(), 1u) << "the store holds exactly one entry";
  // StoredRecord finds the entry by encrypting the key again, which works only because equal plain
  // text encrypts to equal stored text.
  const auto stored = StoredRecord();
  EXPECT_EQ(stored["firstStart"], true);
  EXPECT_EQ(stored["options"]["sensitivity"], 0.5);
  // Parsing and dumping both sides removes differences in layout, so only the content is compared.
  EXPECT_EQ(stored.dump(), nlohmann::json::parse(WriteSaveData(gs.saveData)).dump());
}

TEST_F(GameSettingsStore, LaterStartReadsTheRecordAndClearsFirstStart) {
  {
    // The inner block ends the first run, destroying its component before the second World opens
    // the same directory as a later start would.
    World world;
    GameSettings& gs = Create(world);
    gs.saveData.currentLevel = 2;
    gs.saveData.options.musicVolume = 0.25f;
    gs.SaveAll();
  }
  _log.clear();
  World world;
  GameSettings& gs = Create(world);
  EXPECT_EQ(CountMessage("info: Load All"), 1);
  EXPECT_EQ(CountMessage("info: Load All First start"), 0);
  EXPECT_FALSE(gs.saveData.firstStart) << "false whatever the stored text says";
  EXPECT_EQ(gs.saveData.currentLevel, 2);
  EXPECT_FLOAT_EQ(gs.saveData.options.musicVolume, 0.25f);
  // The first run stored true and the second only changed its copy in memory; a write during
  // loading would have turned this into false.
  EXPECT_EQ(StoredRecord()["firstStart"], true) << "loading alone writes nothing";
}

TEST_F(GameSettingsStore, DamagedButReadableRecordIsMendedOnLoad) {
  // The text decrypts and parses, but both volumes are out of range: 7.0 ends at the upper limit
  // 1.0 and -1.0 at the lower limit 0.0, while the valid currentLevel is kept.
  PutStoredRecord(Encrypted(R"({"options":{"sound":true,"music":true,"sensitivity":0.5,)"
                            R"("soundVolume":7.0,"musicVolume":-1.0},"currentLevel":1})"));
  World world;
  GameSettings& gs = Create(world);
  EXPECT_EQ(CountMessage("info: Load All"), 1);
  EXPECT_EQ(gs.saveData.currentLevel, 1);
  EXPECT_FLOAT_EQ(gs.saveData.options.soundVolume, 1.0f);
  EXPECT_FLOAT_EQ(gs.saveData.options.musicVolume, 0.0f);
  EXPECT_GE(CountContaining("warning: "), 1) << "the mend is logged";
}

struct UnreadableCase {
  const char* name;
  // A function rather than a string, because the table is built before SetUpTestSuite loads the
  // configuration that holds the cipher key; the text is made only once the test runs.
  std::string (*stored)();
  bool decrypts;  // "Load All" comes before reading the decrypted text
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }


class UnreadableRecord : public GameSettingsTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableRecord, IsKeptUnchangedAndTheGameStartsFresh) {
  const std::string stored = GetParam().stored();
  PutStoredRecord(stored);
  World world;
  GameSettings& gs = Create(world);

  // Texts that fail to decode or decrypt never reach this message; those that decrypt but do not
  // parse to an object do. Both kinds then end in the same backup and first start.
  EXPECT_EQ(CountMessage("info: Load All"), GetParam().decrypts ? 1 : 0);
  EXPECT_EQ(CountContaining("error: Load All: the stored save record cannot be read"), 1);
  EXPECT_EQ(CountContaining("kept unchanged under \"savedata.unreadable.1\""), 1);
  EXPECT_EQ(CountMessage("info: Load All First start"), 1);
  EXPECT_TRUE(gs.saveData.firstStart);

  // The backup sits under an encrypted key like other entries, but its value is the raw stored
  // text, not encrypted a second time.
  const auto entries = StoredEntries();
  ASSERT_EQ(entries.count(StoreKey("savedata.unreadable.1")), 1u);
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.1")), stored) << "kept byte for byte";
  EXPECT_EQ(StoredRecord()["firstStart"], true) << "a fresh record replaced it";
}

// The first three cases fail before any clear text exists: bad characters, four decoded bytes
// where AES needs blocks of 16, and a different key. The last three decrypt properly and fail on
// the content: cut-off JSON, then valid JSON whose root is null or an array instead of an object.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableRecord,
    ::testing::Values(UnreadableCase{"NotBase64", [] { return std::string("not base64 at all!"); }, false},
                      UnreadableCase{"NotWholeBlocks", [] { return std::string("QUJDRA=="); }, false},
                      UnreadableCase{"WrongKey",
                                     [] {
                                       // The encrypted record is valid JSON, so the key is the
                                       // only reason for the failure.
                                       AESKrypto::CipherKey other;
                                       other.key.fill(7);
                                       return AESKrypto(other).Encrypt(R"({"currentLevel":3})").value();
                                     },
                                     false},
                      UnreadableCase{"NotJson", [] { return AESKrypto().Encrypt("{\"currentLevel\":").value(); }, true},
                      UnreadableCase{"RootNull", [] { return AESKrypto().Encrypt("null").value(); }, true},
                      UnreadableCase{"RootArray", [] { return AESKrypto().Encrypt(R"([{"currentLevel":3}])").value(); },
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSettingsStore, SecondUnreadableRecordTakesTheNextBackupKey) {
  PutStoredRecord("garbage one");
  {
    // This run must be over before the store file is changed from outside, as its component has
    // its own store on that file. It leaves the first backup and a fresh record, which the next
    // call overwrites with the second garbage text.
    World world;
    Create(world);
  }
  PutStoredRecord("garbage two");
  World world;
  Create(world);
  const auto entries = StoredEntries();
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.1")), "garbage one");
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.2")), "garbage two");
}

TEST_F(GameSettingsStore, OneBadMemberLosesOnlyItAndTheTextIsKeptAsideOnce) {
  // Only currentLevel is wrong, a string where a whole number belongs. It falls back to 0 while
  // the tutorial step, the level entry and the volume are taken over, so this is no first start.
  const std::string stored = Encrypted(
      R"({"currentLevel":"3","tutorialStep":2,"levelsProgress":[{"name":"level0","initialized":true,)"
      R"("lastTovrinInteraction":1}],"options":{"sound":true,"music":true,"sensitivity":0.5,)"
      R"("soundVolume":0.25,"musicVolume":1.0}})");
  PutStoredRecord(stored);
  {
    World world;
    GameSettings& gs = Create(world);
    EXPECT_EQ(CountMessage("info: Load All"), 1);
    EXPECT_EQ(CountMessage("info: Load All First start"), 0) << "the rest of the record is played on";
    EXPECT_EQ(CountContaining("warning: Save record: currentLevel: expected a whole number"), 1);
    EXPECT_EQ(CountContaining("warning: Load All: the stored save record was read in part (1 member(s) lost); "
                              "kept unchanged under \"savedata.unreadable.1\""),
              1);
    EXPECT_FALSE(gs.saveData.firstStart);
    EXPECT_EQ(gs.saveData.currentLevel, 0);
    EXPECT_EQ(gs.saveData.tutorialStep, 2);
    EXPECT_FLOAT_EQ(gs.saveData.options.soundVolume, 0.25f);
    EXPECT_EQ(gs.GetLevelProgress("level0").lastTovrinInteraction, 1);
    // Writing the mended record during the load keeps the next start from meeting the same damaged
    // text and setting it aside again; the second World below checks that.
    EXPECT_FALSE(gs.hasUnsavedChanges()) << "the mended record is written at once";
  }
  const auto entries = StoredEntries();
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.1")), stored) << "kept byte for byte";
  EXPECT_EQ(StoredRecord()["currentLevel"], 0);
  EXPECT_EQ(StoredRecord()["tutorialStep"], 2);

  _log.clear();
  World world;
  Create(world);
  EXPECT_EQ(CountContaining("warning: "), 0) << "the written record reads whole";
  EXPECT_EQ(StoredEntries().count(StoreKey("savedata.unreadable.2")), 0u) << "kept aside once";
}

TEST_F(GameSettingsStore, BackupsAreBoundedToTheNewestFiveAndNeverStopSaving) {
  {
    // Backups are planted directly through a store, in a block of its own so that it is gone
    // before the game opens the file.
    PreferencesStore store(Dir());
    for (int n = 1; n <= 120; ++n)
      ASSERT_TRUE(store.Set(StoreKey("savedata.unreadable." + std::to_string(n)), "old " + std::to_string(n)).ok());
    ASSERT_TRUE(store.Set(StoreKey(GameSettings::SAVE_KEY), "garbage one").ok());
    ASSERT_TRUE(store.Flush().ok());
  }
  {
    World world;
    GameSettings& gs = Create(world);
    // The new garbage needs one of the five places, so four old backups stay: 120 - 4 = 116 are
    // dropped.
    EXPECT_EQ(CountContaining("warning: Load All: dropped the 116 oldest kept-aside save record(s), keeping the newest 5"),
              1);
    EXPECT_EQ(CountContaining("kept unchanged under \"savedata.unreadable.5\""), 1);
    EXPECT_FALSE(gs.hasUnsavedChanges()) << "the fresh record is saved";
    gs.CompleteLevel();
    EXPECT_FALSE(gs.hasUnsavedChanges());
  }
  auto entries = StoredEntries();
  EXPECT_EQ(entries.size(), 6u) << "the record and five backups";
  // The survivors are renumbered from 1 in their old order: "old 117" moves to key 1 and "old 120"
  // to key 4, leaving key 5 for the newest.
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(entries.at(StoreKey("savedata.unreadable." + std::to_string(n))), "old " + std::to_string(116 + n));
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.5")), "garbage one");
  EXPECT_EQ(StoredRecord()["currentLevel"], 1) << "later progress is kept";

  PutStoredRecord("garbage two");
  _log.clear();
  {
    World world;
    GameSettings& gs = Create(world);
    // Five backups are stored now, so making room for one more drops just "old 117". The others
    // move down a number: "old 118" to key 1 and "garbage one" from 5 to 4.
    EXPECT_EQ(CountContaining("dropped the 1 oldest"), 1);
    gs.CompleteLevel();
    EXPECT_FALSE(gs.hasUnsavedChanges());
  }
  entries = StoredEntries();
  EXPECT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.1")), "old 118");
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.4")), "garbage one");
  EXPECT_EQ(entries.at(StoreKey("savedata.unreadable.5")), "garbage two");
  // The fresh record began at level 0 and CompleteLevel raised it to 1, which shows that saving
  // still works after the clean-up.
  EXPECT_EQ(StoredRecord()["currentLevel"], 1);
}

// Real files, with one operation of the next flush made to fail.
class FlakyFileOps final : public FileOps {
 public:
  // While empty it matches no operation, and each call goes straight to the real files.
  std::string failNext;  // "open", "write", "fsync", "rename-temp"; cleared when it fires

  Result<Handle> OpenForWrite(const std::string& path, unsigned mode) override {
    if (Fire("open")) return Failure{"injected open failure"};
    return _real.OpenForWrite(path, mode);
  }
  Status Write(Handle h, std::string_view data) override {
    // Half of the data really reaches the file before the error, as on a full disk, so the store
    // has a cut-off temporary file to deal with.
    if (Fire("write")) {
      (void)_real.Write(h, data.substr(0, data.size() / 2));
      return Failure{"injected ENOSPC"};
    }
    return _real.Write(h, data);
  }
  Status Fsync(Handle h) override { return Fire("fsync") ? Status(Failure{"injected EIO"}) : _real.Fsync(h); }
  Status Close(Handle h) override { return _real.Close(h); }
  Status Rename(const std::string& from, const std::string& to) override {
    // The suffix is tested first, so a rename of another file neither fails nor uses up the
    // pending failure.
    if (from.ends_with(".tmp") && Fire("rename-temp")) return Failure{"injected rename failure"};
    return _real.Rename(from, to);
  }
  Status FsyncDir(const std::string& dir) override { return _real.FsyncDir(dir); }
  Status Unlink(const std::string& path) override { return _real.Unlink(path); }
  bool Exists(const std::string& path) override { return _real.Exists(path); }
  Result<std::optional<std::string>> Read(const std::string& path) override { return _real.Read(path); }
  Status MakeDirectories(const std::string& dir) override { return _real.MakeDirectories(dir); }

 private:
  // Clearing the name on a match makes the failure happen once; the retry that follows runs
  // against working files.
  bool Fire(const char* operation) {
    if (failNext != operation) return false;
    failNext.clear();
    return true;
  }
  PosixFileOps _real;
};

// The parameter is the operation name handed to FlakyFileOps::failNext.
class FailedSave : public GameSettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedSave, LeavesTheOldRecordReadableAndIsRetriedByTheNextSave) {
  // Declared before the World because the store keeps using it by reference, up to the component's
  // destruction.
  FlakyFileOps ops;
  GameSettings::SetStoreFactory([&ops](const std::string& dir) { return std::make_unique<PreferencesStore>(dir, ops); });
  World world;
  GameSettings& gs = Create(world);
  gs.saveData.currentLevel = 1;
  gs.SaveAll();
  // Puts a known good record on disk, which the failed save must leave in place.
  ASSERT_EQ(StoredRecord()["currentLevel"], 1);

  _log.clear();
  // Set only after the first save, so the failure hits the flush that tries to write level 2.
  ops.failNext = GetParam();
  gs.saveData.currentLevel = 2;
  gs.SaveAll();
  // The "Save All" message appears for the failed attempt too; the error after it is what marks
  // the failure.
  EXPECT_EQ(CountMessage("info: Save All"), 1);
  EXPECT_EQ(CountContaining("error: Save All failed: "), 1) << "a failure is never reported as a save";
  EXPECT_TRUE(gs.hasUnsavedChanges());
  EXPECT_EQ(StoredRecord()["currentLevel"], 1) << "the old record is still what a start reads";
  // The temporary file has to be removed after a failure at each of the four steps, including the
  // half-written one.
  EXPECT_FALSE(std::filesystem::exists(Dir() + "/prefs.json.tmp"));

  gs.SaveAll();
  EXPECT_FALSE(gs.hasUnsavedChanges());
  EXPECT_EQ(StoredRecord()["currentLevel"], 2) << "retried by the next save";
}

INSTANTIATE_TEST_SUITE_P(Table, FailedSave, ::testing::Values("open", "write", "fsync", "rename-temp"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // gtest allows only letters, digits and underscores in a case name, so
                           // "rename-temp" becomes "renametemp".
                           std::erase(n, '-');
                           return n;
                         });

TEST_F(GameSettingsStore, FailedSaveIsRetriedWhenTheComponentIsDestroyed) {
  FlakyFileOps ops;
  GameSettings::SetStoreFactory([&ops](const std::string& dir) { return std::make_unique<PreferencesStore>(dir, ops); });
  {
    World world;
    GameSettings& gs = Create(world);
    // The failure fires once, during CompleteLevel, so the disk still shows level 0 while memory
    // has 1. No further save is called; the write checked below comes from the destruction of the
    // World, which `ops` outlives.
    ops.failNext = "fsync";
    gs.CompleteLevel();
    ASSERT_TRUE(gs.hasUnsavedChanges());
    ASSERT_EQ(StoredRecord()["currentLevel"], 0);
  }
  EXPECT_EQ(StoredRecord()["currentLevel"], 1) << "written when the run ends";
}

TEST_F(GameSettingsStore, FailedSaveIsRetriedWhenTheApplicationPauses) {
  UseMemoryStore();
  World world;
  GameSettings& gs = Create(world);
  memory->SetFlushFails(true);
  gs.CompleteLevel();
  EXPECT_TRUE(gs.hasUnsavedChanges());
  // Flushing has to work again before the pause, since the pause makes the retry.
  memory->SetFlushFails(false);
  world.SetApplicationPaused(true);
  EXPECT_FALSE(gs.hasUnsavedChanges());
}

TEST_F(GameSettingsStore, PauseWritesEvenWhenNothingChangedAndResumeWritesNothing) {
  UseMemoryStore();
  World world;
  Create(world);
  // One frame runs before the count is taken, so a write belonging to start-up is not mistaken for
  // the one made by the pause.
  world.Tick(1.0f / 60);
  const std::size_t flushes = memory->FlushCount();
  world.SetApplicationPaused(true);
  EXPECT_EQ(memory->FlushCount(), flushes + 1);
  world.SetApplicationPaused(false);
  EXPECT_EQ(memory->FlushCount(), flushes + 1);
}

TEST_F(GameSettingsStore, AFrameWritesAtMostOnceAndTheRestFollowsNextFrame) {
  UseMemoryStore();
  World world;
  GameSettings& gs = Create(world);
  world.Tick(1.0f / 60);
  const std::size_t flushes = memory->FlushCount();
  // The system runs in every Tick; this flag limits the saves to the first one, so the second Tick
  // shows only the deferred write.
  bool saveNow = true;
  world.AddSystem(FramePhase::Render, [&] {
    if (!saveNow) return;
    saveNow = false;
    gs.SaveTovrinInteraction("level0", 1);
    gs.SavePuzzleBoxState("level0", 0, true);
    gs.CompleteLevel();
  });
  world.Tick(1.0f / 60);
  // Three saves in one frame make one flush. The first uses up the frame's write, and the other
  // two stay pending as unsaved changes.
  EXPECT_EQ(memory->FlushCount(), flushes + 1);
  EXPECT_TRUE(gs.hasUnsavedChanges());
  world.Tick(1.0f / 60);
  EXPECT_EQ(memory->FlushCount(), flushes + 2) << "the later saves of the frame are one write in the next";
  EXPECT_FALSE(gs.hasUnsavedChanges());
  // Both deferred saves must be in the single later write: the level from CompleteLevel and the
  // box state set before it.
  const auto stored = nlohmann::json::parse(
      AESKrypto().Decrypt(memory->Get(StoreKey(GameSettings::SAVE_KEY), "")).value());
  EXPECT_EQ(stored["currentLevel"], 1);
  EXPECT_EQ(stored["levelsProgress"][0]["puzzleBoxesStates"][0], true);
}

TEST_F(GameSettingsStore, APausePutsAPendingWriteOnDiskAtOnce) {
  UseMemoryStore();
  World world;
  GameSettings& gs = Create(world);
  world.AddSystem(FramePhase::Render, [&] {
    // SaveAll takes the one write of this frame, which leaves CompleteLevel's change pending. The
    // pause must then write in the same frame, past that limit, because no later frame is sure to
    // follow.
    gs.SaveAll();
    gs.CompleteLevel();
    world.SetApplicationPaused(true);
  });
  world.Tick(1.0f / 60);
  EXPECT_FALSE(gs.hasUnsavedChanges());
  const auto stored = nlohmann::json::parse(
      AESKrypto().Decrypt(memory->Get(StoreKey(GameSettings::SAVE_KEY), "")).value());
  EXPECT_EQ(stored["currentLevel"], 1);
}

TEST_F(GameSettingsStore, TheRecordTextIsLoggedAtDebugLevelOnly) {
  // TearDown restores the level that SetUp remembered, so changing it here does not reach other
  // tests.
  log::SetLevel(LogLevel::Info);
  {
    World world;
    Create(world).SaveAll();
  }
  EXPECT_EQ(CountContaining("SAVE DATA: "), 0);
  EXPECT_GE(CountMessage("info: Save All"), 1);
  log::SetLevel(LogLevel::Debug);
  World world;
  Create(world).SaveAll();
  // The log is not cleared in between, so the total of two relies on the first run having added
  // none: one comes from the load and one from SaveAll.
  EXPECT_EQ(CountContaining("debug: SAVE DATA: {\"options\""), 2) << "once when read, once when written";
}

TEST_F(GameSettingsStore, StartAsksForSixtyFramesAndAWakeScreen) {
  World world;
  Create(world);
  // SetUp resets both static values, so what is seen here comes from this component. Creating it
  // is not enough; the first Tick applies them.
  EXPECT_FALSE(Application::keepScreenAwake) << "only once it first becomes active";
  world.Tick(1.0f / 60);
  EXPECT_EQ(Application::targetFrameRate, 60);
  EXPECT_TRUE(Application::keepScreenAwake);
}

TEST_F(GameSettingsStore, MistakeCounterReadsAndSavesTheRecordCounter) {
  World world;
  GameSettings& gs = Create(world);
  gs.saveData.currentAdsCounter = 4;
  EXPECT_EQ(gs.MistakeCounter(), 4);
  // The setter saves as well, so the new value is on disk without a call to SaveAll, unlike the
  // direct assignment above.
  gs.SetMistakeCounter(5);
  EXPECT_EQ(gs.saveData.currentAdsCounter, 5);
  EXPECT_EQ(StoredRecord()["currentAdsCounter"], 5);
}

TEST_F(GameSettingsStore, TypedValuesGoThroughTheEncryptedStoreAndSurviveARestart) {
  {
    World world;
    GameSettings& gs = Create(world);
    ASSERT_TRUE(gs.SetIntValue("int", -42).ok());
    ASSERT_TRUE(gs.SetBoolValue("bool", true).ok());
    ASSERT_TRUE(gs.SetFloatValue("float", 0.1f).ok());
    ASSERT_TRUE(gs.SetStringValue("text", "grüße").ok());
    // Has the values flushed before the first World ends; the second one reads them back from the
    // file.
    gs.SaveAll();
  }
  // Goes through every entry, the save record included, and looks for a plain key and a plain
  // value in the stored texts.
  for (const auto& [key, value] : StoredEntries()) {
    EXPECT_EQ(key.find("int"), std::string::npos) << "keys are stored encrypted";
    EXPECT_EQ(value.find("-42"), std::string::npos) << "values are stored encrypted";
  }
  World world;
  GameSettings& gs = Create(world);
  // The last argument is a default given as text. For the number and flag reads it differs from
  // what was stored, so an entry that got lost would show up instead of passing by way of its
  // default.
  EXPECT_EQ(gs.GetIntValue("int", true, "0").value(), -42);
  EXPECT_TRUE(gs.GetBoolValue("bool", true, "False").value());
  EXPECT_FLOAT_EQ(gs.GetFloatValue("float", true, "0").value(), 0.1f);
  EXPECT_EQ(gs.GetStringValue("text", true, "").value(), "grüße");
  // With `true` the default text is used and converted, so "-1" comes back as -1; with `false` the
  // same absent key gives a failed result.
  EXPECT_EQ(gs.GetIntValue("absent", true, "-1").value(), -1);
  EXPECT_FALSE(gs.GetStringValue("absent", false, "").ok()) << "without a default an absent entry is an error";
}

}  // namespace
