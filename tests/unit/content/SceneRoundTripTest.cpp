// Dump -> load -> dump gives the same text, for every scene the game ships
// and every fixture scene, in both the full and the compact (baked) form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "unit/engine/EngineTestUtil.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Fixtures left out: made to be refused by the loader, or made of component
// kinds that only their own test program registers.
const std::vector<std::string> kLeftOut = {
    "scenes/core/broken.scene.json",       "scenes/ui/missing_ref.scene.json",
    "scenes/demo/missing_ui_ref.scene.json",
    "scenes/bindings.scene.json",  // engine tests' Clicker
    "scenes/bindings_find.scene.json",  // engine tests' Clicker
    "scenes/ui/camera.scene.json",         "scenes/ui/routing.scene.json",
    "scenes/ui/world.scene.json",  // ui tests' probes
    "scenes/puzzles/frame_level.scene.json",  // puzzle tests' FixturePuzzle
};

struct SceneFile {
  std::string path;       // absolute
  std::string assetsRoot; // where its prefab and asset paths start
  std::string label;      // for the test name
};

std::vector<SceneFile> AllScenes() {
  std::vector<SceneFile> out;
  const fs::path root = TOVRIN_SOURCE_DIR;
  auto add = [&](const fs::path& dir, const fs::path& assets, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().string().ends_with(".scene.json")) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) {
      const std::string rel = fs::relative(p, dir.parent_path()).generic_string();
      if (std::find(kLeftOut.begin(), kLeftOut.end(), rel) != kLeftOut.end()) continue;
      std::string label = prefix + rel;
      for (char& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      out.push_back({p.string(), assets.string(), label});
    }
  };
  add(root / "assets" / "scenes", root / "assets", "assets_");
  add(root / "tests" / "fixtures" / "scenes", root / "tests" / "fixtures" / "scenes", "fixtures_");
  // Fixture levels are baked against the game's assets, like shipped ones.
  if (fs::is_directory(root / "tests" / "fixtures" / "levels"))
    add(root / "tests" / "fixtures" / "levels", root / "assets", "fixture_levels_");
  return out;
}

void PrintTo(const SceneFile& f, std::ostream* os) { *os << f.path; }

class RoundTrip : public ::testing::TestWithParam<SceneFile> {
 protected:
  static void SetUpTestSuite() {
    RegisterAllComponents();
    RegisterFixtureComponents();
    test::RegisterTestComponents();
  }
  // Builds the JSON into a fresh staged scene (no callbacks) and dumps it.
  static std::string LoadAndDump(const json& scene, const SceneFile& f, bool compact, std::string& error) {
    World world;
    Scene& s = world.CreateScene("roundtrip", f.path, -1, SceneState::Building);
    if (Status built = BuildSceneFromJson(world, s, scene, f.path, f.assetsRoot); !built) {
      error = built.error();
      return {};
    }
    DumpOptions options;
    options.compact = compact;
    return DumpScene(s, options).dump(1);
  }
};

TEST_P(RoundTrip, DumpLoadsBackToTheSameText) {
  const SceneFile& f = GetParam();
  std::ifstream in(f.path);
  json file = json::parse(in, nullptr, false);
  ASSERT_FALSE(file.is_discarded()) << f.path;
  for (bool compact : {false, true}) {
    std::string error;
    const std::string first = LoadAndDump(file, f, compact, error);
    ASSERT_TRUE(error.empty()) << "the scene does not load: " << error;
    const std::string second = LoadAndDump(json::parse(first), f, compact, error);
    ASSERT_TRUE(error.empty()) << "the dump does not load: " << error << "\n" << first;
    EXPECT_EQ(first, second) << (compact ? "compact" : "full");
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, RoundTrip, ::testing::ValuesIn(AllScenes()),
                         [](const ::testing::TestParamInfo<SceneFile>& info) { return info.param.label; });

}  // namespace
}  // namespace tv
