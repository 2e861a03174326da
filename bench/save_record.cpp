// Cost of one save of a late-game record (serialise + encrypt + durable
// flush of the preferences file) against the floor any durable save pays:
// a raw write of the same number of bytes with write + fsync + rename +
// directory fsync, measured in the same run. Also the load path (decrypt +
// parse). Prints save / raw as a ratio; the goal is at most 1.3x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/AESKrypto.h"
#include "core/SaveData.h"
#include "platform/base/Config.h"
#include "platform/storage/PreferencesStore.h"

namespace {

using namespace tv;

// Both puzzle levels in progress with every grid filled: Level 0's Tovrin
// (two tiers) and Level 1's three Tovrins (two side ones with two tiers,
// the main one with one), four lines puzzles a tier, 5x5 grids (the widest
// the puzzle manager supports).
SaveData LateGameRecord() {
  SaveData data;
  data.options = {true, true, 0.65f, 0.8f, 0.35f};
  data.currentLevel = 2;
  data.loggedTutorialPuzzleTap = true;
  data.currentAdsCounterIndex = 2;
  data.currentAdsCounter = 4;
  data.lastOnlineDataCheck = 1718000000;
  data.tutorialStep = 3;
  data.firstStart = false;
  struct Level {
    const char* name;
    std::vector<std::pair<int, int>> tiers;  // (tovrin, tier count)
    int triggers;
  };
  const Level levels[] = {{"level0", {{1, 2}}, 1}, {"level1", {{1, 2}, {2, 2}, {3, 1}}, 2}};
  int cell = 0;
  data.levelsProgress.emplace();
  for (const auto& l : levels) {
    LevelProgress progress;
    progress.name = l.name;
    progress.initialized = true;
    progress.tovrinsTier.emplace();
    progress.tierPuzzles.emplace();
    for (const auto& [tovrin, tierCount] : l.tiers) {
      (*progress.tovrinsTier)[tovrin] = 0;
      for (int tier = 1; tier <= tierCount; ++tier) {
        TierPuzzleArray entries;
        for (auto& entry : entries) {
          std::vector<std::int32_t> grid(25);
          for (auto& g : grid) g = 1 + (cell++ * 7) % 5;
          entry = PuzzleProgress{std::move(grid)};
        }
        (*progress.tierPuzzles)[TierPuzzleKey(tovrin, tier)] = entries;
      }
    }
    progress.triggerStates = std::vector<bool>(static_cast<std::size_t>(l.triggers), true);
    progress.puzzleBoxesStates = std::vector<bool>{true, true};
    progress.lastTovrinInteraction = 1;
    data.levelsProgress->push_back(std::move(progress));
  }
  return data;
}

std::filesystem::path BenchDirectory(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("tovrin-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::create_directories(dir);
  return dir;
}

bool LoadConfig() {
  static const bool loaded = Config::Global().LoadFile(Config::DefaultPath()).ok() && AESKrypto::SharedKey().ok();
  return loaded;
}

// A durable write of `bytes` with nothing else around it.
bool RawDurableWrite(const std::string& bytes, const std::string& temp, const std::string& target, int dirFd) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return written && ::rename(temp.c_str(), target.c_str()) == 0 && ::fsync(dirFd) == 0;
}

// Save and baseline alternate inside one loop, so both see the same disk:
// fsync times swing by an order of magnitude when other work hits the
// disk, which would swamp two separately timed runs. The reported time is
// the save's; the counters carry the baseline and the ratio.
void BM_SaveRecordVsRawWrite(benchmark::State& state) {
  if (!LoadConfig()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  const auto dir = BenchDirectory("save");
  PreferencesStore store((dir / "store").string());
  SaveData data = LateGameRecord();
  auto save = [&] {
    ++data.currentAdsCounter;
    return AESKrypto::SetStringValue(store, "savedata", WriteSaveData(data)).ok() && store.Flush().ok();
  };
  if (!save()) {
    state.SkipWithError("save failed");
    return;
  }
  const std::string bytes(std::filesystem::file_size(store.FilePath()), 'x');
  const std::string target = (dir / "raw.json").string();
  const std::string temp = target + ".tmp";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);

  using Clock = std::chrono::steady_clock;
  double saveSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool saved = save();
    const auto t1 = Clock::now();
    const bool raw = RawDurableWrite(bytes, temp, target, dirFd);
    const auto t2 = Clock::now();
    if (!saved || !raw) {
      state.SkipWithError("write failed");
      break;
    }
    const double s = std::chrono::duration<double>(t1 - t0).count();
    saveSeconds += s;
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(s);
  }
  ::close(dirFd);
  const double n = static_cast<double>(state.iterations());
  if (n > 0 && rawSeconds > 0) {
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["save_over_raw"] = saveSeconds / rawSeconds;
  }
  state.counters["record_bytes"] = static_cast<double>(WriteSaveData(data).size());
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  std::filesystem::remove_all(dir);
}

void BM_LoadRecord(benchmark::State& state) {
  if (!LoadConfig()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  const auto dir = BenchDirectory("load");
  {
    PreferencesStore store(dir.string());
    if (!AESKrypto::SetStringValue(store, "savedata", WriteSaveData(LateGameRecord())).ok() || !store.Flush().ok()) {
      state.SkipWithError("could not prepare the store");
      return;
    }
  }
  PreferencesStore store(dir.string());
  for (auto _ : state) {
    auto text = AESKrypto::GetStringValue(store, "savedata", true, "-1");
    auto data = text.ok() ? ReadSaveData(text.value()) : Result<SaveData>(Failure{text.error()});
    if (!data.ok()) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(data.value().currentLevel);
  }
  std::filesystem::remove_all(dir);
}

// The two halves of the load, to see where its time goes.
void BM_ParseRecord(benchmark::State& state) {
  const std::string json = WriteSaveData(LateGameRecord());
  for (auto _ : state) {
    auto data = ReadSaveData(json);
    benchmark::DoNotOptimize(data.ok());
  }
}

void BM_DecryptRecord(benchmark::State& state) {
  if (!LoadConfig()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  const std::string stored = AESKrypto().Encrypt(WriteSaveData(LateGameRecord())).value();
  for (auto _ : state) {
    auto plain = AESKrypto().Decrypt(stored);
    benchmark::DoNotOptimize(plain.ok());
  }
}

BENCHMARK(BM_SaveRecordVsRawWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecryptRecord)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const auto it = run.counters.find("save_over_raw");
      if (!run.error_occurred && it != run.counters.end()) ratio = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ratio = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.ratio > 0)
    std::printf("save record / raw durable write of the same size: %.2fx (goal <= 1.3x)\n", reporter.ratio);
  return 0;
}
