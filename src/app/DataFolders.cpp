/*
 * Finds the assets folder, the configuration file and the generated folder by running one search
 * routine three times, each with its own candidate list and acceptance test. ForProcess gathers
 * the flags, the environment reader and the known folders into a FolderSearch, and FindDataFolders
 * works from that value alone plus the file system. Something found nowhere is no error here: its
 * path stays empty, and the places tried and the warnings are left for the caller.
 */
#include "app/DataFolders.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/CommandLine.h"

#ifndef TOVRIN_DEFAULT_ASSETS
#define TOVRIN_DEFAULT_ASSETS "assets"
#endif
#ifndef TOVRIN_GENERATED_ASSETS
#define TOVRIN_GENERATED_ASSETS ""
#endif
#ifndef TOVRIN_INSTALLED_DATA
#define TOVRIN_INSTALLED_DATA ""
#endif

namespace tv {
namespace fs = std::filesystem;

namespace {

constexpr const char* CONFIG_FILE = "config/tovrin.conf";

struct Place {
  std::string path;
  std::string from;
};

// Brings paths to one spelling so that Search can spot repeats: "a/b/../c/" becomes "a/c". It
// works on the text alone and does not resolve symbolic links. The size test keeps a lone "/" from
// becoming empty.
std::string Normal(const std::string& path) {
  std::string out = fs::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Looks for what `holds` accepts: the flag as given, then the environment
// variable, then each place in order.
FoundFolder Search(const std::string& flag, const std::string& flagName, const FolderSearch& search,
                   const std::string& variable, const std::vector<Place>& places,
                   const std::function<bool(const std::string&)>& holds) {
  FoundFolder found;
  // A flag is accepted without asking `holds`, so a mistyped one does not quietly fall through to
  // another folder. The returned path may therefore not exist.
  if (!flag.empty()) {
    found.path = flag;
    found.from = flagName;
    found.tried.push_back(flag);
    return found;
  }
  // Without an environment function this step is skipped. A variable set to an empty value counts
  // as unset.
  if (search.environment) {
    if (std::optional<std::string> value = search.environment(variable); value && !value->empty()) {
      found.tried.push_back(*value);
      if (holds(*value)) {
        found.path = *value;
        found.from = variable;
        return found;
      }
      found.warnings.push_back(variable + " names " + *value + ", which does not hold it; looking further");
    }
  }
  for (const Place& place : places) {
    if (place.path.empty()) continue;
    const std::string path = Normal(place.path);
    // The same folder can come from two sources, for example an install prefix that is also the
    // executable's neighbour. It is tested and listed once, under the first source.
    bool seen = false;
    for (const std::string& t : found.tried) seen = seen || t == path;
    if (seen) continue;
    found.tried.push_back(path);
    if (holds(path)) {
      found.path = path;
      found.from = place.from;
      return found;
    }
  }
  return found;
}

// An empty dir gives an empty result, which Search skips. Joining anyway would leave `below`
// alone, a path relative to the working directory.
std::string Join(const std::string& dir, const std::string& below) {
  return dir.empty() ? std::string() : (fs::path(dir) / below).string();
}

void Append(std::string& out, const char* what, const FoundFolder& f) {
  out += what;
  out += f.found() ? " " + f.path + " (" + f.from + ")" : std::string(" none");
}

}  // namespace

FolderSearch FolderSearch::ForProcess(const CommandLine& cl, std::string executableDir) {
  FolderSearch search;
  search.assetsFlag = cl.assetsDir;
  search.configFlag = cl.configFile;
  search.environment = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  // Has to come before the move below, which takes the contents of executableDir.
  if (!executableDir.empty()) search.installed.push_back(Join(executableDir, "../share/tovrin"));
  search.executableDir = std::move(executableDir);
  if (*TOVRIN_INSTALLED_DATA) search.installed.push_back(TOVRIN_INSTALLED_DATA);
  search.builtAssets = TOVRIN_DEFAULT_ASSETS;
  search.builtConfig = Join(TOVRIN_DEFAULT_ASSETS, CONFIG_FILE);
  search.builtGenerated = TOVRIN_GENERATED_ASSETS;
  return search;
}

DataFolders FindDataFolders(const FolderSearch& search) {
  const std::string beside = Join(search.executableDir, "assets");
  // Lists the candidates in order of preference. With the executable in /opt/g, "generated" gives
  // /opt/g/assets/generated, then generated/ in each installed data folder, then `built`. An empty
  // `below` means the folders themselves. `built` is used as given, so it must already include
  // `below`.
  auto places = [&](const std::string& below, const std::string& built) {
    std::vector<Place> list{{below.empty() ? beside : Join(beside, below), "next to the executable"}};
    for (const std::string& data : search.installed)
      list.push_back({below.empty() ? data : Join(data, below), "installed data folder"});
    list.push_back({built, "build folders"});
    return list;
  };
  auto isFile = [](const std::string& p) {
    // The error_code overload makes a path that cannot be examined count as not holding the file,
    // where the other overload would throw.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
  };
  auto isDir = [](const std::string& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
  };
  auto hasBuildList = [&](const std::string& p) { return isFile(Join(p, "build_list.json")); };

  DataFolders folders;
  folders.assets = Search(search.assetsFlag, "--assets", search, "TOVRIN_ASSETS", places("", search.builtAssets), hasBuildList);
  folders.config = Search(search.configFlag, "--config", search, "TOVRIN_CONFIG", places(CONFIG_FILE, search.builtConfig), isFile);
  folders.generated = Search("", "", search, "TOVRIN_GENERATED", places("generated", search.builtGenerated), isDir);
  return folders;
}

std::string DataFolders::Describe() const {
  std::string out = "Folders: ";
  Append(out, "assets", assets);
  Append(out, ", config", config);
  Append(out, ", generated", generated);
  return out;
}

}  // namespace tv
