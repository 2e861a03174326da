#pragma once
// The game's command line.
//   tovrin [--headless] [--script FILE] [--script-dir DIR] [--frames N] [--dt SECONDS]
//          [--data-dir DIR] [--config FILE] [--log-level LEVEL]
//          [--screenshot DIR] [--scene NAME|FILE] [--assets DIR]
//          [--size WxH] [--timings] [--seed N] [--fixtures] [--build-list FILE]
//          [--shots-only]
// --shots-only (with --script and --screenshot): a windowed run draws, shows
// and paces only the frames its screenshots are taken from and plays as a
// headless run does otherwise (the fixed step, the script its only input,
// focus changes ignored), so a long scripted run costs little more than a
// headless one and plays the same.
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct CommandLine {
  bool headless = false;
  std::string script;
  // The scenario folder of the script's includes (default: the script's own
  // folder; given when the script was copied elsewhere first).
  std::string scriptDir;
  int frames = -1;  // -1: run until quit
  float dt = 1.0f / 60.0f;
  bool fixedStep = false;  // true in headless runs and whenever --dt is given
  std::string dataDir;
  std::string configFile;
  std::string logLevel;
  std::string screenshotDir;
  std::string scene;  // a scene to load instead of build index 0 (fixtures)
  std::string assetsDir;
  // A build list to play instead of the assets folder's (fixture levels);
  // its entries are relative to the assets root, as that one's.
  std::string buildList;
  int width = 1280;
  int height = 720;
  bool timings = false;
  bool shotsOnly = false;
  unsigned long long seed = 1;
  bool fixtures = false;  // also register the test-only components (scenario tests)
  bool help = false;
};

// Parses argv. On error returns nothing and fills `error` with one line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* CommandLineUsage();

}  // namespace tv
