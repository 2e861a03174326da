// GameSettings.SaveAll of a late-game record (both puzzle levels in
// progress, every lines grid filled) against the floor any durable save
// pays: a raw write of the same number of bytes with write + fsync + rename
// + directory fsync, measured in the same run. Also LoadAll, as at start-up
// (store file opened and read) and again on the open store.
//
// The record is built through GameSettings' own progress operations, the
// way the level scripts fill it. Log lines are kept to warnings so the
// output stays readable; one line per save costs microseconds against
// fsyncs of milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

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

std::size_t g_storeFileBytes = 0;

void BM_SaveAll(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no cipher key in the configuration");
    return;
  }
  const auto dir = BenchDirectory("save-all");
  std::filesystem::copy_file(LateGameDirectory() / PreferencesStore::FILE_NAME, dir / PreferencesStore::FILE_NAME);
  Config::Global().Set("data_dir", dir.string());
  World world;
  GameSettings& gs = world.CreateObject("GameSettings").AddComponent<GameSettings>();
  for (auto _ : state) {
    ++gs.saveData.currentAdsCounter;
    gs.SaveAll();
    if (gs.hasUnsavedChanges()) {
      state.SkipWithError("SaveAll failed");
      break;
    }
  }
  g_storeFileBytes = std::filesystem::file_size(dir / PreferencesStore::FILE_NAME);
  state.counters["record_bytes"] = static_cast<double>(WriteSaveData(gs.saveData).size());
  state.counters["file_bytes"] = static_cast<double>(g_storeFileBytes);
  std::filesystem::remove_all(dir);
}

// The baseline: the same byte count written durably with nothing else.
void BM_RawDurableWrite(benchmark::State& state) {
  const auto dir = BenchDirectory("raw");
  const std::string target = (dir / "raw.json").string();
  const std::string temp = target + ".tmp";
  const std::string bytes(g_storeFileBytes ? g_storeFileBytes : 8192, 'x');
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0 || ::fsync(dirFd) != 0) {
      state.SkipWithError("raw write failed");
      break;
    }
  }
  ::close(dirFd);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  std::filesystem::remove_all(dir);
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

// The save must run first: the raw write copies its file size.
BENCHMARK(BM_SaveAll)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RawDurableWrite)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LoadAllAtStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAllOpenStore)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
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
  auto find = [&](const std::string& prefix) -> double {
    for (const auto& [name, t] : reporter.times)
      if (name.rfind(prefix, 0) == 0) return t;
    return 0.0;
  };
  const double save = find("BM_SaveAll");
  const double raw = find("BM_RawDurableWrite");
  if (save > 0 && raw > 0)
    std::printf("SaveAll / raw durable write of the same size: %.2fx (goal <= 1.3x)\n", save / raw);
  return 0;
}
