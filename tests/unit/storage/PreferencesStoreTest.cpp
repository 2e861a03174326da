/*
 * Checks a file-backed key/value store against real files: what reaches the disk and when, which
 * file an open picks, and how a failed save shows. Most tests take one path: Set changes memory,
 * Flush writes, and a second PreferencesStore on the same directory reads back what landed. Tests
 * that need a damaged state write the files by hand before opening the store. The flush-failure
 * table instead puts a FileOps between store and disk that fails one named operation. The
 * directory tests change environment variables and the global Config, which the whole process
 * shares, so they put them back at the end.
 */
#include "platform/storage/PreferencesStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/base/Config.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/PosixFileOps.h"
#include "unit/storage/StorageTestSupport.h"

namespace tv {
namespace {

using test::StoreDirTest;

// Gives the plain tests their own suite name; the directory and log capture come from the base.
class PreferencesStoreTest : public StoreDirTest {};

TEST_F(PreferencesStoreTest, ValuesSurviveFlushAndReopen) {
  {
    PreferencesStore store(Dir());
    EXPECT_EQ(store.Size(), 0u);
    ASSERT_TRUE(store.Set("savedata", "record text").ok());
    ASSERT_TRUE(store.Set("non-ascii", "Grüße 石 🧩 \"quoted\" \\ \n").ok());
    ASSERT_TRUE(store.Set("gone", "x").ok());
    EXPECT_TRUE(store.Delete("gone"));
    // Delete reports whether the key was there, so the second call on the same key returns false.
    EXPECT_FALSE(store.Delete("gone"));
    ASSERT_TRUE(store.Flush().ok());
  }
  // The writing store is already destroyed by its scope, so these values can only come from the
  // file.
  PreferencesStore store(Dir());
  // Three keys were set and one was deleted before the flush, which leaves two.
  EXPECT_EQ(store.Size(), 2u);
  EXPECT_TRUE(store.Has("savedata"));
  EXPECT_FALSE(store.Has("gone"));
  EXPECT_EQ(store.Get("savedata", "-1"), "record text");
  EXPECT_EQ(store.Get("non-ascii", ""), "Grüße 石 🧩 \"quoted\" \\ \n");
  EXPECT_EQ(store.Get("absent", "-1"), "-1");
}

TEST_F(PreferencesStoreTest, SetChangesMemoryOnlyUntilFlush) {
  PreferencesStore store(Dir());
  ASSERT_TRUE(store.Set("k", "v").ok());
  // The first store is still open with one key in memory; a second one sees only the disk, so size
  // 0 shows that Set wrote nothing there.
  EXPECT_EQ(PreferencesStore(Dir()).Size(), 0u);
  ASSERT_TRUE(store.Flush().ok());
  EXPECT_EQ(PreferencesStore(Dir()).Get("k", ""), "v");
}

TEST_F(PreferencesStoreTest, FileIsOwnerReadWriteOnlyWhateverTheUmask) {
  // A umask of 0 removes no permission bits, so the 0600 checked below has to come from the mode
  // the store itself asks for.
  const mode_t old = ::umask(0);
  PreferencesStore store(Dir());
  ASSERT_TRUE(store.Set("k", "v").ok());
  ASSERT_TRUE(store.Flush().ok());
  // The second flush has no new values but must still write: only then is there an earlier file to
  // become the backup, whose mode is checked too.
  ASSERT_TRUE(store.Flush().ok());
  ::umask(old);
  for (const auto& path : {store.FilePath(), store.BackupPath()}) {
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type bits that st_mode also holds and leaves the nine permission
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
}

TEST_F(PreferencesStoreTest, CreatesMissingDirectories) {
  // The fixture makes only Dir(), so all three levels below it are missing and the store has to
  // create the whole chain.
  const std::string nested = PathOf("a/b/tovrin");
  PreferencesStore store(nested);
  ASSERT_TRUE(store.Set("k", "v").ok());
  ASSERT_TRUE(store.Flush().ok());
  EXPECT_EQ(PreferencesStore(nested).Get("k", ""), "v");
}

TEST_F(PreferencesStoreTest, KeepsThePreviousGoodFileAsBackup) {
  PreferencesStore store(Dir());
  ASSERT_TRUE(store.Set("k", "first").ok());
  ASSERT_TRUE(store.Flush().ok());
  ASSERT_TRUE(store.Set("k", "second").ok());
  ASSERT_TRUE(store.Flush().ok());
  // The backup stays one save behind: the second flush moves "first" to the .bak name and puts
  // "second" in its place.
  EXPECT_EQ(ReadFile("prefs.json"), R"({"k":"second"})");
  EXPECT_EQ(ReadFile("prefs.json.bak"), R"({"k":"first"})");
}

TEST_F(PreferencesStoreTest, RejectsTextThatIsNotUtf8) {
  PreferencesStore store(Dir());
  // The byte 0xff never occurs in UTF-8, and 0xc3 below starts a two-byte sequence that has no
  // second byte. Values and keys are both checked, and a refused Set must not spoil the next
  // Flush.
  EXPECT_FALSE(store.Set("k", "\xff\xfe").ok());
  EXPECT_FALSE(store.Set("\xc3", "v").ok());
  EXPECT_FALSE(store.Has("k"));
  EXPECT_TRUE(store.Flush().ok());
}

TEST_F(PreferencesStoreTest, StaleTempFileIsRemovedAtOpen) {
  WriteFile("prefs.json", R"({"k":"kept"})");
  // This stands for a save that stopped before its rename. The main file is still the last
  // complete record, so the leftover is deleted and its content ignored.
  WriteFile("prefs.json.tmp", R"({"k":"half-writ)");
  PreferencesStore store(Dir());
  EXPECT_EQ(store.Get("k", ""), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
}

// StoreDirTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CorruptStoreTest : public StoreDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  const std::string damaged = GetParam();
  WriteFile("prefs.json", damaged);
  PreferencesStore store(Dir());
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(LogLinesContaining("unreadable"), 1);
  // A single name means the damaged file was moved rather than copied, and that opening did not
  // write a new prefs.json.
  const auto names = Names();
  ASSERT_EQ(names.size(), 1u);
  // rfind with position 0 is a starts-with test; the rest of the name varies, so only the prefix
  // is compared.
  EXPECT_EQ(names[0].rfind("prefs.json.corrupt-", 0), 0u) << names[0];
  EXPECT_EQ(ReadFile(names[0]), damaged);

  ASSERT_TRUE(store.Set("k", "v").ok());
  ASSERT_TRUE(store.Flush().ok());
  // A later save must leave the set-aside file as it was, since it is the only copy of the damaged
  // data.
  EXPECT_EQ(ReadFile(names[0]), damaged);
  EXPECT_EQ(PreferencesStore(Dir()).Get("k", ""), "v");
}

// Bad syntax is not the only damage: the array, null, the number value and the nested object are
// valid JSON but not a flat object of strings. Other rows are cut short, have text after the
// object, or hold a byte that is not UTF-8.
INSTANTIATE_TEST_SUITE_P(Table, CorruptStoreTest,
                         ::testing::Values("", "not json", "[\"a\",\"b\"]", "null", R"({"k":1})", R"({"k":"v")",
                                           R"({"k":{"nested":"v"}})", "{\"k\":\"v\"} trailing", "{\"k\":\"\xff\"}"));

TEST_F(PreferencesStoreTest, DamagedFileFallsBackToTheBackup) {
  WriteFile("prefs.json", "{garbage");
  WriteFile("prefs.json.bak", R"({"k":"previous"})");
  PreferencesStore store(Dir());
  EXPECT_EQ(store.Get("k", ""), "previous");
  EXPECT_EQ(LogLinesContaining("unreadable"), 1);
  EXPECT_EQ(LogLinesContaining("backup"), 1);
}

// Each open moves one damaged file aside. If the second got the same name as the first, the rename
// would replace it and only one file would be left.
TEST_F(PreferencesStoreTest, TwoCorruptFilesInOneSecondGetDistinctNames) {
  WriteFile("prefs.json", "one");
  { PreferencesStore store(Dir()); }
  WriteFile("prefs.json", "two");
  { PreferencesStore store(Dir()); }
  EXPECT_EQ(Names().size(), 2u);
}

TEST(PreferencesStoreDirectoryTest, FollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // The value is copied because a later setenv may invalidate the pointer from getenv. After this
  // the pointer serves only to tell whether the variable was set.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(PreferencesStore::DefaultDirectory(), "/data/xdg/tovrin");
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  // A relative XDG_DATA_HOME counts as unset, so the path is built from HOME instead.
  EXPECT_EQ(PreferencesStore::DefaultDirectory(), "/home/player/.local/share/tovrin");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PreferencesStore::DefaultDirectory(), "/home/player/.local/share/tovrin");
  // The variable is already unset here, so it needs restoring only if it had a value; HOME was
  // overwritten and needs both branches.
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}

TEST(PreferencesStoreDirectoryTest, DataDirectoryIsTheConfiguredOneElseTheDefault) {
  Config::Global().Set("data_dir", "/tmp/chosen");
  EXPECT_EQ(PreferencesStore::DataDirectory(), "/tmp/chosen");
  Config::Global().Set("data_dir", "");
  EXPECT_EQ(PreferencesStore::DataDirectory(), PreferencesStore::DefaultDirectory());
  // Later tests in the same process would otherwise see this test's data_dir entry.
  Config::Global().Clear();
}

// Real files, with one operation made to fail.
class FailingFileOps final : public FileOps {
 public:
  // Each method compares this name with its own. A name that matches none injects nothing, so a
  // misspelt table row shows up as a flush that succeeds when it should fail.
  explicit FailingFileOps(std::string failing) : _failing(std::move(failing)) {}
  Result<Handle> OpenForWrite(const std::string& path, unsigned mode) override {
    if (_failing == "open") return Failure{"injected open failure"};
    return _real.OpenForWrite(path, mode);
  }
  Status Write(Handle h, std::string_view data) override {
    // Half the data really reaches the file before the error, which leaves a torn temp file as a
    // full disk would. Given the 11 bytes {"k":"new"} in one call, it writes 5.
    if (_failing == "write") {
      (void)_real.Write(h, data.substr(0, data.size() / 2));
      return Failure{"injected ENOSPC"};
    }
    return _real.Write(h, data);
  }
  Status Fsync(Handle h) override { return _failing == "fsync" ? Status(Failure{"injected EIO"}) : _real.Fsync(h); }
  Status Close(Handle h) override {
    // The real handle is closed even when a failure is reported, so the injected case does not
    // leak a descriptor.
    Status s = _real.Close(h);
    return _failing == "close" ? Status(Failure{"injected close failure"}) : s;
  }
  Status Rename(const std::string& from, const std::string& to) override {
    // The suffixes tell the two renames of a save apart: from .tmp is the new file going into
    // place, to .bak is the old one stepping aside.
    if (_failing == "rename-temp" && from.ends_with(".tmp")) return Failure{"injected rename failure"};
    if (_failing == "rename-backup" && to.ends_with(".bak")) return Failure{"injected rename failure"};
    return _real.Rename(from, to);
  }
  Status FsyncDir(const std::string& dir) override {
    return _failing == "fsyncdir" ? Status(Failure{"injected EIO"}) : _real.FsyncDir(dir);
  }
  // Unlink, Exists and Read never fail by injection, so the store can still open and clear away
  // its temp file after a failed save.
  Status Unlink(const std::string& path) override { return _real.Unlink(path); }
  bool Exists(const std::string& path) override { return _real.Exists(path); }
  Result<std::optional<std::string>> Read(const std::string& path) override { return _real.Read(path); }
  Status MakeDirectories(const std::string& dir) override {
    return _failing == "mkdir" ? Status(Failure{"injected EACCES"}) : _real.MakeDirectories(dir);
  }

 private:
  std::string _failing;
  PosixFileOps _real;
};

struct FailureCase {
  const char* operation;
  const char* readBack;  // what a later open finds
};

class FlushFailureTest : public StoreDirTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FlushFailureTest, FailedFlushReportsAndLeavesTheOldFile) {
  {
    // This store uses the real file operations, so every case starts from a complete "old" record.
    PreferencesStore store(Dir());
    ASSERT_TRUE(store.Set("k", "old").ok());
    ASSERT_TRUE(store.Flush().ok());
  }
  FailingFileOps ops(GetParam().operation);
  PreferencesStore store(Dir(), ops);
  ASSERT_TRUE(store.Set("k", "new").ok());
  EXPECT_FALSE(store.Flush().ok());
  // A failed flush does not roll memory back; the store keeps the value it could not save.
  EXPECT_EQ(store.Get("k", ""), "new");
  // The check goes through a fresh open, so it covers what a restart would find, without saying
  // whether the main file or the backup supplied it.
  EXPECT_EQ(PreferencesStore(Dir()).Get("k", ""), GetParam().readBack);
  for (const auto& name : Names()) EXPECT_NE(name, "prefs.json.tmp");
}

// A failed directory fsync comes after the rename: the new file is in
// place but its durability is unknown, so the flush still fails.
INSTANTIATE_TEST_SUITE_P(Table, FlushFailureTest,
                         ::testing::Values(FailureCase{"mkdir", "old"}, FailureCase{"open", "old"},
                                           FailureCase{"write", "old"}, FailureCase{"fsync", "old"},
                                           FailureCase{"close", "old"}, FailureCase{"rename-backup", "old"},
                                           FailureCase{"rename-temp", "old"}, FailureCase{"fsyncdir", "new"}),
                         [](const auto& info) {
                           std::string n = info.param.operation;
                           // Test names may hold only letters, digits and underscores, so
                           // "rename-backup" becomes "rename_backup".
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

TEST(MemoryPreferencesStoreTest, BehavesLikeTheFileStoreInMemory) {
  MemoryPreferencesStore store;
  EXPECT_EQ(store.Get("k", "d"), "d");
  ASSERT_TRUE(store.Set("k", "v").ok());
  EXPECT_FALSE(store.Set("bad", "\xff").ok());
  EXPECT_TRUE(store.Has("k"));
  EXPECT_TRUE(store.Flush().ok());
  store.SetFlushFails(true);
  EXPECT_FALSE(store.Flush().ok());
  // Failed flushes count as well: one success and one forced failure make 2.
  EXPECT_EQ(store.FlushCount(), 2u);
  EXPECT_TRUE(store.Delete("k"));
  EXPECT_EQ(store.Size(), 0u);
}

}  // namespace
}  // namespace tv
