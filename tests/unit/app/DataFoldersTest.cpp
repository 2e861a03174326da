/*
 * Builds small folder trees on disk, points a FolderSearch at them and checks which place
 * FindDataFolders picks for the assets, the configuration and the generated files. A table test
 * switches places on and off by bit masks, so one search setup serves all its cases. Two more
 * tests cover flags, stale variables and the search made for a running process. The last one
 * starts a whole App without a configuration file and reads the captured log. A test that touches
 * the disk owns a TempTree, whose paths are valid until the test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/DataFolders.h"
#include "platform/base/Log.h"

using namespace tv;
namespace fs = std::filesystem;

namespace {

// A fresh folder below the system's temporary folder, removed afterwards.
struct TempTree {
  fs::path root;
  TempTree() {
    // The process id keeps parallel runs apart, the test name keeps tests of one run apart. This
    // needs a running test: current_test_info() is null outside one.
    root = fs::temp_directory_path() / ("tovrin-folders-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // A table test's name holds a slash, as in "FirstPlaceHoldingTheFilesWins/flag", so more than
    // one level may have to be made here.
    fs::create_directories(root);
  }
  ~TempTree() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(root, ec);
  }
  // Works on the text alone, so it also gives paths for places that do not exist, such as
  // "nowhere" below.
  std::string At(const std::string& relative) const { return (root / relative).lexically_normal().string(); }
  void File(const std::string& relative) const {
    // An output stream creates the file but not its missing parent folders.
    fs::create_directories((root / relative).parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // search looks for it.
    std::ofstream(root / relative) << "x = 1\n";
  }
  // An assets folder: build list, configuration and generated files.
  void Assets(const std::string& dir) const {
    File(dir + "/build_list.json");
    File(dir + "/config/tovrin.conf");
    fs::create_directories(root / dir / "generated");
  }
};

// Powers of two, so a case can combine places with | and the test can pick them out with &.
enum Place { FLAG = 1, ENV = 2, BESIDE = 4, INSTALLED = 8, BUILT = 16 };

// The two masks are independent: "environment_missing" names the ENV folder in its variables
// without creating it.
struct FolderCase {
  const char* name;
  int present;     // places that hold the files
  int given;       // places named on the command line / in the environment
  const char* from;  // where all three are expected from; "" for nowhere
};

class FolderTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderTable, FirstPlaceHoldingTheFilesWins) {
  const FolderCase& c = GetParam();
  TempTree t;
  if (c.present & FLAG) t.Assets("flag");
  if (c.present & ENV) t.Assets("env");
  if (c.present & BESIDE) t.Assets("bin/assets");
  if (c.present & INSTALLED) t.Assets("share/tovrin");
  if (c.present & BUILT) t.Assets("src/assets");
  // The installed path below runs through bin/.., which the file system can resolve only while bin
  // exists, even in cases with nothing in it.
  fs::create_directories(t.root / "bin");

  FolderSearch search;
  if (c.given & FLAG) {
    search.assetsFlag = t.At("flag");
    search.configFlag = t.At("flag/config/tovrin.conf");
  }
  std::map<std::string, std::string> env;
  if (c.given & ENV)
    env = {{"TOVRIN_ASSETS", t.At("env")},
           {"TOVRIN_CONFIG", t.At("env/config/tovrin.conf")},
           {"TOVRIN_GENERATED", t.At("env/generated")}};
  // Answers from the map instead of the real environment, so variables set on the machine cannot
  // change a result. Without ENV the map is empty and each name comes back as unset.
  search.environment = [&env](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  search.executableDir = t.At("bin");
  // Joined as text, not through At(), which would fold the ".." away; the "none" case then checks
  // that the tried path comes back normalised.
  search.installed = {t.At("bin") + "/../share/tovrin"};
  search.builtAssets = t.At("src/assets");
  search.builtConfig = t.At("src/assets/config/tovrin.conf");
  search.builtGenerated = t.At("src/assets/generated");

  const DataFolders f = FindDataFolders(search);
  const std::map<std::string, std::string> dirOf = {{"--assets", "flag"},
                                                    {"TOVRIN_ASSETS", "env"},
                                                    {"next to the executable", "bin/assets"},
                                                    {"installed data folder", "share/tovrin"},
                                                    {"build folders", "src/assets"}};
  const std::string from = c.from;
  if (from.empty()) {
    EXPECT_FALSE(f.assets.found()) << f.assets.path;
    EXPECT_FALSE(f.config.found()) << f.config.path;
    EXPECT_FALSE(f.generated.found()) << f.generated.path;
    // Every place was looked at, in order, the installed one normalised.
    EXPECT_EQ(f.config.tried, (std::vector<std::string>{t.At("bin/assets/config/tovrin.conf"),
                                                        t.At("share/tovrin/config/tovrin.conf"),
                                                        t.At("src/assets/config/tovrin.conf")}));
    // Beside the executable, installed and built make three; flag and variables were not given in
    // this case and add no entry.
    EXPECT_EQ(f.assets.tried.size(), 3u);
    EXPECT_NE(f.Describe().find("assets none, config none, generated none"), std::string::npos) << f.Describe();
    // The rest looks the label up with at(), which would throw for the empty one.
    return;
  }
  const std::string dir = dirOf.at(from);
  EXPECT_EQ(f.assets.path, t.At(dir));
  EXPECT_EQ(f.assets.from, from);
  EXPECT_EQ(f.config.path, t.At(dir + "/config/tovrin.conf"));
  // There is no flag for the generated files: the environment comes first.
  EXPECT_EQ(f.generated.path, t.At((from == "--assets" ? std::string("env") : dir) + "/generated"));
  EXPECT_NE(f.Describe().find("assets " + t.At(dir) + " (" + from + ")"), std::string::npos) << f.Describe();
}

// The first five cases drop the front place one by one. "installed", for example, has the mask 8 |
// 16 = 24: bin/assets is missed, share/tovrin is found and src/assets is never chosen. The last
// argument turns the name field into the test's suffix, which may hold letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Places, FolderTable,
    ::testing::Values(FolderCase{"flag", FLAG | ENV | BESIDE | INSTALLED | BUILT, FLAG | ENV, "--assets"},
                      FolderCase{"environment", ENV | BESIDE | INSTALLED | BUILT, ENV, "TOVRIN_ASSETS"},
                      FolderCase{"beside", BESIDE | INSTALLED | BUILT, 0, "next to the executable"},
                      FolderCase{"installed", INSTALLED | BUILT, 0, "installed data folder"},
                      FolderCase{"built", BUILT, 0, "build folders"},
                      FolderCase{"none", 0, 0, ""},
                      // A variable naming a place without the files is passed over, with a warning.
                      FolderCase{"environment_missing", BESIDE | BUILT, ENV, "next to the executable"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The assets flag is kept although its folder does not exist, and it does not pull the
// configuration along: that is searched for by itself, skips the missing file of TOVRIN_CONFIG
// with one warning and ends beside the executable.
TEST(DataFolders, FlagsAreTakenAsGivenAndStaleVariablesWarn) {
  TempTree t;
  t.Assets("bin/assets");
  FolderSearch search;
  search.assetsFlag = t.At("nowhere");
  search.environment = [&t](const std::string& name) -> std::optional<std::string> {
    if (name == "TOVRIN_CONFIG") return t.At("gone.conf");
    return std::nullopt;
  };
  search.executableDir = t.At("bin");
  const DataFolders f = FindDataFolders(search);
  EXPECT_EQ(f.assets.path, t.At("nowhere"));
  EXPECT_EQ(f.assets.from, "--assets");
  EXPECT_EQ(f.config.path, t.At("bin/assets/config/tovrin.conf"));
  // Stops the test here if the list is empty, since the next line indexes it.
  ASSERT_EQ(f.config.warnings.size(), 1u);
  EXPECT_NE(f.config.warnings[0].find("TOVRIN_CONFIG names " + t.At("gone.conf")), std::string::npos);
}

// Checks just the search that is built, not its outcome, so none of these paths has to exist.
TEST(DataFolders, ProcessSearchLooksBesideTheExecutableAndInItsShareFolder) {
  CommandLine cl;
  cl.assetsDir = "/a";
  const FolderSearch search = FolderSearch::ForProcess(cl, "/opt/game/bin");
  EXPECT_EQ(search.assetsFlag, "/a");
  EXPECT_EQ(search.executableDir, "/opt/game/bin");
  ASSERT_FALSE(search.installed.empty());
  // Normalised before comparing, so an entry written as /opt/game/bin/../share/tovrin passes as
  // well.
  EXPECT_EQ(fs::path(search.installed[0]).lexically_normal().string(), "/opt/game/share/tovrin");
  EXPECT_FALSE(search.builtAssets.empty());
}

// No configuration anywhere: one error naming every place tried, and the
// game still starts its first scene and runs its script to the end.
TEST(DataFolders, GameRunsWithoutAConfiguration) {
  TempTree t;
  FolderSearch search;
  // The real assets of the source tree, because the game has to load its first scene; the
  // configuration places below point into the empty temporary tree.
  search.assetsFlag = std::string(TOVRIN_SOURCE_DIR) + "/assets";
  search.executableDir = t.At("bin");
  search.installed = {t.At("share/tovrin")};
  search.builtConfig = t.At("src/assets/config/tovrin.conf");
  t.File("run.script");
  // Opening the file again truncates it, so these two commands replace the filler line that File()
  // wrote.
  std::ofstream(t.root / "run.script") << "frames 3\nquit\n";

  CommandLine cl;
  cl.headless = true;
  cl.fixedStep = true;
  cl.script = t.At("run.script");
  cl.dataDir = t.At("data");
  std::vector<std::string> lines;
  // The log keeps the address of this vector, so the capture has to be switched off before the
  // vector goes away.
  log::SetCapture(&lines);
  int code = -1;
  {
    // The inner block destroys the App while the capture is still on and the temporary tree still
    // exists, so lines logged during shutdown are collected too.
    App app(cl, search);
    code = app.Run();
  }
  log::SetCapture(nullptr);
  EXPECT_EQ(code, 0);
  std::string tried;
  for (const std::string& line : lines)
    if (line.find("no configuration file") != std::string::npos) tried = line;
  // Holds one matching line, the last one, so the loop below proves that a single message names
  // all three places.
  ASSERT_FALSE(tried.empty());
  for (const char* place : {"bin/assets/config/tovrin.conf", "share/tovrin/config/tovrin.conf",
                            "src/assets/config/tovrin.conf"})
    EXPECT_NE(tried.find(t.At(place)), std::string::npos) << place << " not in: " << tried;
}

}  // namespace
