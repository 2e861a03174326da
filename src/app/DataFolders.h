#pragma once
// Where the game's files are: the assets folder (build list, scenes,
// materials), the configuration file and the folder of the sounds and
// textures the build generates. Each is searched in this order, the first
// place that holds it wins:
//   1. the command line: --assets DIR, --config FILE (taken as given);
//   2. the environment: TOVRIN_ASSETS, TOVRIN_CONFIG, TOVRIN_GENERATED
//      (a named place that does not hold it is skipped with a warning);
//   3. next to the executable: EXE_DIR/assets, EXE_DIR/assets/config/tovrin.conf,
//      EXE_DIR/assets/generated (a build folder, also moved or unpacked elsewhere);
//   4. the installed data folder: EXE_DIR/../share/tovrin, then the configured
//      install prefix's share/tovrin (same layout: config/, generated/);
//   5. the folders the build was made from (compile-time).
// An assets folder "holds it" when it has build_list.json; a generated folder
// when it exists; a configuration when the file exists.
//
// Pure: reads the file system and the environment through the search only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct CommandLine;

struct FolderSearch {
  std::string assetsFlag;  // --assets, empty when not given
  std::string configFlag;  // --config, empty when not given
  // The value of an environment variable, or nothing.
  std::function<std::optional<std::string>(const std::string&)> environment;
  std::string executableDir;           // empty when unknown
  std::vector<std::string> installed;  // data folders of installs (<prefix>/share/tovrin)
  std::string builtAssets;             // compile-time folders
  std::string builtConfig;
  std::string builtGenerated;

  // The search of this process: its command line and environment, the
  // executable's folder (`executableDir`, from the platform), the data folder
  // beside it (../share/tovrin) and the one of the configured prefix, and
  // the build's own folders.
  static FolderSearch ForProcess(const CommandLine& cl, std::string executableDir);
};

struct FoundFolder {
  std::string path;  // empty: found nowhere
  std::string from;  // "--assets", "TOVRIN_ASSETS", "next to the executable", ...
  std::vector<std::string> tried;  // every place looked at, in order
  std::vector<std::string> warnings;  // an environment variable naming a place that does not hold it
  bool found() const { return !path.empty(); }
};

struct DataFolders {
  FoundFolder assets;
  FoundFolder config;
  FoundFolder generated;
  // One line naming the chosen folders (and where each came from).
  std::string Describe() const;
};

DataFolders FindDataFolders(const FolderSearch& search);

}  // namespace tv
