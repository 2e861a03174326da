// Whatever stops a save part way, a later open finds either the record from
// before the save or the one being saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/storage/PreferencesStore.h"
#include "unit/storage/SimulatedFileSystem.h"
#include "unit/storage/StorageTestSupport.h"

namespace tv {
namespace {

using test::SimulatedFileSystem;
using test::StoreDirTest;

// A record big enough that a write takes more than one system call, made
// of parts that must agree with each other.
void PutRecord(IPreferencesStore& store, int version) {
  const std::string v = std::to_string(version);
  ASSERT_TRUE(store.Set("version", v).ok());
  ASSERT_TRUE(store.Set("payload", std::string(48 * 1024, static_cast<char>('a' + version % 26)) + v).ok());
  ASSERT_TRUE(store.Set("check", "v" + v).ok());
}

// The record's version, or 0 when the store is empty; fails the test when
// the parts disagree (a mixed or torn record).
int ReadRecord(const IPreferencesStore& store) {
  if (!store.Has("version")) {
    EXPECT_FALSE(store.Has("payload"));
    return 0;
  }
  const std::string v = store.Get("version", "");
  const int version = std::stoi(v);
  EXPECT_EQ(store.Get("payload", ""), std::string(48 * 1024, static_cast<char>('a' + version % 26)) + v);
  EXPECT_EQ(store.Get("check", ""), "v" + v);
  return version;
}

class KilledWriterTest : public StoreDirTest {};

// Process crashes only: the page cache survives a SIGKILL, so this checks
// the ordering of the writer's steps, not their durability.
TEST_F(KilledWriterTest, KilledAtRandomMomentsTheStoreHoldsTheLastOrTheNextRecord) {
  constexpr int KILLS = 220;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  int lastSeen = 0;
  int moments = 0;  // kills that landed after at least one save of the round
  for (int round = 0; round < KILLS; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      PreferencesStore store(Dir());
      int version = store.Has("version") ? std::stoi(store.Get("version", "0")) : 0;
      for (int i = 0; i < 100000; ++i) {
        PutRecord(store, ++version);
        if (!store.Flush().ok()) ::_exit(3);
        if (::write(fds[1], &version, sizeof version) != sizeof version) ::_exit(4);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

    int reported = lastSeen;
    int v = 0;
    bool any = false;
    while (::read(fds[0], &v, sizeof v) == sizeof v) {
      reported = v;
      any = true;
    }
    ::close(fds[0]);
    moments += any;

    PreferencesStore reader(Dir());
    const int found = ReadRecord(reader);
    // Reported saves are complete; the one in flight may or may not be.
    EXPECT_TRUE(found == reported || found == reported + 1)
        << "round " << round << ": found " << found << ", last completed save " << reported;
    if (HasFailure()) break;
    lastSeen = found;
  }
  EXPECT_EQ(LogLinesContaining("unreadable"), 0);
  RecordProperty("kills_after_a_save", moments);
}

// Power loss: the simulated file system loses what was not made durable.
class PowerLossTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { log::SetCapture(&_log); }
  void TearDown() override { log::SetCapture(nullptr); }
  std::vector<std::string> _log;
};

constexpr const char* DIR = "/sim";

TEST_P(PowerLossTest, LossAtEveryStepOfOneSaveLeavesTheOldOrTheNewRecord) {
  const int earlierSaves = GetParam();
  SimulatedFileSystem disk;
  {
    PreferencesStore store(DIR, disk);
    for (int v = 1; v <= earlierSaves; ++v) {
      PutRecord(store, v);
      ASSERT_TRUE(store.Flush().ok());
    }
  }
  ASSERT_EQ(disk.PendingDirectoryChanges(), 0u);
  const int oldVersion = earlierSaves;
  const int newVersion = earlierSaves + 1;

  int operationsOfOneSave = 0;
  {
    SimulatedFileSystem probe = disk;
    PreferencesStore store(DIR, probe);
    PutRecord(store, newVersion);
    const int before = probe.OperationCount();
    ASSERT_TRUE(store.Flush().ok());
    operationsOfOneSave = probe.OperationCount() - before;
  }
  ASSERT_GE(operationsOfOneSave, 6);

  int outcomes = 0;
  for (int n = 1; n <= operationsOfOneSave + 1; ++n) {
    SimulatedFileSystem machine = disk;
    PreferencesStore store(DIR, machine);
    PutRecord(store, newVersion);
    machine.CrashAtOperation(n);
    const bool flushed = store.Flush().ok();
    EXPECT_EQ(flushed, n > operationsOfOneSave) << "operation " << n;
    for (std::size_t kept = 0; kept <= machine.PendingDirectoryChanges(); ++kept) {
      SimulatedFileSystem rebooted = machine.AfterPowerLoss(kept);
      PreferencesStore reader(DIR, rebooted);
      const int found = ReadRecord(reader);
      EXPECT_TRUE(found == oldVersion || found == newVersion)
          << "crash at operation " << n << ", " << kept << " directory changes kept: found " << found;
      if (flushed) {
        EXPECT_EQ(found, newVersion) << "a successful flush must be durable";
      }
      // The store is usable afterwards and the next save sticks.
      PutRecord(reader, 99);
      ASSERT_TRUE(reader.Flush().ok());
      SimulatedFileSystem again = rebooted.AfterPowerLoss(0);
      EXPECT_EQ(ReadRecord(PreferencesStore(DIR, again)), 99);
      ++outcomes;
    }
  }
  EXPECT_GT(outcomes, operationsOfOneSave);
  for (const auto& line : _log) EXPECT_EQ(line.find("unreadable"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EarlierSaves, PowerLossTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace tv
