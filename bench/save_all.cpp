// GameSettings.SaveAll of a late-game record (both puzzle levels in
// progress, every lines grid filled) against the floor any durable save
// pays: a raw write of the same number of bytes with write + fsync + rename
// + directory fsync, paired in the same loop, five rounds, median ratio. Also LoadAll, as at start-up
// (store file opened and read) and again on the open store.
//
// The record is built through GameSettings' own progress operations, the
// way the level scripts fill it. Log lines are kept to warnings so the
// output stays readable; one line per save costs microseconds against
// fsyncs of milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/AESKrypto.h"
#include "core/GameSettings.h"
#include "core/SaveData.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/PreferencesStore.h"

namespace {

using namespace tv;

constexpr int GRID_WIDTH = 5;  // the widest grid the puzzle manager supports

// Level 0: one Tovrin with two tiers, one ground trigger; Level 1: three
// Tovrins (two with two tiers, one with one), two ground triggers; four
// lines puzzles a tier and two box puzzles a level.
void PlayLateGame(GameSettings& gs) {
  struct Level {
    const char* name;
    std::vector<std::pair<int, int>> tovrins;  // (tovrin, tiers)
    int triggers;
  };
  const Level levels[] = {{"level0", {{1, 2}}, 1}, {"level1", {{1, 2}, {2, 2}, {3, 1}}, 2}};
  gs.saveData.currentLevel = 2;
  gs.saveData.tutorialStep = 3;
  gs.saveData.loggedTutorialPuzzleTap = true;
  int cell = 0;
  for (const Level& level : levels) {
    LevelProgress& entry = gs.GetLevelProgress(level.name);
    entry.initialized = true;
    entry.tovrinsTier.emplace();
    entry.tierPuzzles.emplace();
    for (const auto& [tovrin, tiers] : level.tovrins) (*entry.tovrinsTier)[tovrin] = 0;
    entry.triggerStates = std::vector<bool>(static_cast<std::size_t>(level.triggers), true);
    entry.puzzleBoxesStates = std::vector<bool>{false, false};
    gs.SetLevelProgress(entry, level.name);
    for (const auto& [tovrin, tiers] : level.tovrins) {
      for (int tier = 1; tier <= tiers; ++tier) {
        for (int index = 0; index < 4; ++index) {
          std::vector<std::int32_t> grid(GRID_WIDTH * GRID_WIDTH);
          for (auto& g : grid) g = 1 + (cell++ * 7) % 5;
          gs.SavePuzzleLines(level.name, tovrin, tier, index, std::move(grid));
        }
        gs.SaveTovrinInteraction(level.name, tovrin);
      }
    }
    gs.SavePuzzleBoxState(level.name, 0, true);
    gs.SavePuzzleBoxState(level.name, 1, true);
  }
}

std::filesystem::path BenchDirectory(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("tovrin-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

bool Setup() {
  static const bool ready = [] {
    log::SetLevel(LogLevel::Warning);
    return Config::Global().LoadFile(Config::DefaultPath()).ok() && AESKrypto::SharedKey().ok();
  }();
  return ready;
}

// A data directory holding the late-game record, prepared once.
const std::filesystem::path& LateGameDirectory() {
  static const std::filesystem::path dir = [] {
    auto d = BenchDirectory("late-game");
    Config::Global().Set("data_dir", d.string());
    World world;
    PlayLateGame(world.CreateObject("GameSettings").AddComponent<GameSettings>());
    return d;
  }();
  return dir;
}

// One durable write of `bytes` with nothing else: temp file, write, fsync,
// rename, directory fsync.
bool RawDurableWrite(const std::string& temp, const std::string& target, int dirFd, const std::string& bytes) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return ok && ::rename(temp.c_str(), target.c_str()) == 0 && ::fsync(dirFd) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// SaveAll against the raw write of the store file's size, one of each per
// iteration: fsync times drift with whatever else the disk is doing, and
// pairing them cancels the drift. Each repetition is one round; its ratio
// is the median save over the median raw write.
void BM_SaveAllAgainstRawWrite(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  if (!Setup()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  const auto dir = BenchDirectory("save-all");
  std::filesystem::copy_file(LateGameDirectory() / PreferencesStore::FILE_NAME, dir / PreferencesStore::FILE_NAME);
  Config::Global().Set("data_dir", dir.string());
  World world;
  GameSettings& gs = world.CreateObject("GameSettings").AddComponent<GameSettings>();
  gs.SaveAll();
  const std::string bytes(std::filesystem::file_size(dir / PreferencesStore::FILE_NAME), 'x');
  const auto rawDir = BenchDirectory("raw");
  const std::string target = (rawDir / "raw.json").string();
  const std::string temp = target + ".tmp";
  const int dirFd = ::open(rawDir.c_str(), O_RDONLY | O_DIRECTORY);

  std::vector<double> save, raw;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ++gs.saveData.currentAdsCounter;
    gs.SaveAll();
    const auto t1 = Clock::now();
    const bool rawOk = RawDurableWrite(temp, target, dirFd, bytes);
    const auto t2 = Clock::now();
    if (gs.hasUnsavedChanges() || !rawOk) {
      state.SkipWithError("a write failed");
      break;
    }
    save.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    raw.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  ::close(dirFd);
  state.counters["save_us"] = Median(save);
  state.counters["raw_us"] = Median(raw);
  state.counters["ratio"] = Median(raw) > 0 ? Median(save) / Median(raw) : 0.0;
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  state.counters["record_bytes"] = static_cast<double>(WriteSaveData(gs.saveData).size());
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(rawDir);
}

// Start-up: a new GameSettings opens the store file and loads the record.
void BM_LoadAllAtStart(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  Config::Global().Set("data_dir", LateGameDirectory().string());
  World world;
  for (auto _ : state) {
    GameObject& object = world.CreateObject("GameSettings");
    GameSettings& gs = object.AddComponent<GameSettings>();
    if (gs.saveData.firstStart) {
      state.SkipWithError("the record was not read");
      break;
    }
    world.Destroy(object);
    world.Tick(1.0f / 60);
  }
}

// LoadAll alone: decrypt and read the record from the open store.
void BM_LoadAllOpenStore(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  Config::Global().Set("data_dir", LateGameDirectory().string());
  World world;
  GameSettings& gs = world.CreateObject("GameSettings").AddComponent<GameSettings>();
  for (auto _ : state) {
    gs.LoadAll();
    benchmark::DoNotOptimize(gs.saveData.currentLevel);
  }
}

constexpr int ROUNDS = 5;
BENCHMARK(BM_SaveAllAgainstRawWrite)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(150)
    ->Repetitions(ROUNDS);
BENCHMARK(BM_LoadAllAtStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAllOpenStore)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      if (const auto ratio = run.counters.find("ratio"); ratio != run.counters.end()) ratios.push_back(ratio->second);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::vector<double> ratios;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  if (Setup()) std::filesystem::remove_all(LateGameDirectory(), ec);
  if (!reporter.ratios.empty()) {
    std::printf("SaveAll / raw durable write of the same size, %zu rounds:", reporter.ratios.size());
    for (const double r : reporter.ratios) std::printf(" %.2fx", r);
    std::printf("; median %.2fx (goal <= 1.1x)\n", Median(reporter.ratios));
  }
  return 0;
}
