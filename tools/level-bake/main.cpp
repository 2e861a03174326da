// level-bake: level sources -> scene files, and the content check.
//
//   level-bake [--fixtures] [--assets DIR] --out DIR SOURCE...
//       bakes each level source into DIR/<scene>.scene.json; a source that
//       fails writes nothing and prints one line; exit 1 when any failed.
//   level-bake content-check [--fixtures] [--test-list] [--assets DIR] (--build-list FILE | SCENE...)
//       reads each scene (or each of the build list's) without running
//       callbacks and prints one line per problem; exit 1 when any.
//       --test-list: the build list is a test one (a menu and fixture
//       levels), not held to the game's scene-list and per-level rules.
// DIR defaults to the assets folder of the source tree. --fixtures also
// registers the test-only component kinds (fixture levels); without it a
// source or scene naming one is refused, as the game refuses it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentCheck.h"
#include "LevelBake.h"
#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "platform/base/Log.h"

#ifndef TOVRIN_DEFAULT_ASSETS
#define TOVRIN_DEFAULT_ASSETS "assets"
#endif

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: level-bake [--fixtures] [--assets DIR] --out DIR SOURCE...\n"
               "       level-bake content-check [--fixtures] [--test-list] [--assets DIR] (--build-list FILE | SCENE...)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool check = !args.empty() && args[0] == "content-check";
  if (check) args.erase(args.begin());
  std::string assets = TOVRIN_DEFAULT_ASSETS, out, buildList;
  std::vector<std::string> files;
  bool fixtures = false, testList = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--fixtures") {
      fixtures = true;
    } else if (a == "--test-list" && check) {
      testList = true;
    } else if ((a == "--assets" || a == "--out" || a == "--build-list") && i + 1 < args.size()) {
      (a == "--assets" ? assets : a == "--out" ? out : buildList) = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  tv::RegisterAllComponents();
  if (fixtures) tv::RegisterFixtureComponents();
  if (check) {
    if (buildList.empty() == files.empty()) return Usage();
    std::vector<tv::ContentProblem> problems;
    if (!buildList.empty()) problems = tv::CheckBuildList(buildList, assets, !testList);
    for (const std::string& f : files) {
      std::string name = std::filesystem::path(f).filename().string();
      if (name.ends_with(".scene.json")) name.resize(name.size() - 11);
      for (auto& p : tv::CheckSceneFile(f, name, assets)) problems.push_back(std::move(p));
    }
    for (const auto& p : problems) std::printf("%s\n", p.Line().c_str());
    return problems.empty() ? 0 : 1;
  }
  if (out.empty() || files.empty()) return Usage();
  int failed = 0;
  for (const std::string& f : files) {
    std::string error;
    if (!tv::BakeLevelToDir(f, assets, out, error)) {
      std::printf("%s\n", error.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
