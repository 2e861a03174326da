// The content check on baked scenes: read without callbacks, every problem
// one line naming scene, object path, field and rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentCheck.h"
#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "platform/engine/Reflection.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Counts its Awake calls: the check must not run any.
class Counter : public Component {
  TV_COMPONENT(Counter)
 public:
  // Shared by every Counter, so a test sets it to 0 before it counts.
  static inline int awakes = 0;
  // The default breaks the count-positive rule on purpose: a scene that leaves the field out gets
  // reported, as the KindRule case expects.
  int count = 0;
  static void Reflect(Reflector<Counter>& r) { r.Field("count", &Counter::count); }

 protected:
  void Awake() override { ++awakes; }
};

// Joins the problems in the order they were reported, each ended by a newline. No problems give an
// empty string, so a single comparison covers the number, order and text of the lines.
std::string Lines(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.Line() + "\n";
  return out;
}

class ContentCheck : public ::testing::Test {
 protected:
  // Runs once per suite, and the suites derived from this fixture run it again in the same
  // process. The rule is taken out again after each suite, while the component types stay
  // registered.
  static void SetUpTestSuite() {
    RegisterAllComponents();
    ComponentRegistry::Get().Register<Counter>();
    ContentRuleRegistry::Get().Register("Counter", "count-positive", [](const Component& c, ContentReport& report) {
      // The cast relies on the rule being registered under "Counter", so that it is handed
      // components of that type.
      if (static_cast<const Counter&>(c).count <= 0) report.Add(c, "count", "count-positive", "must be at least 1");
    });
  }
  static void TearDownTestSuite() { ContentRuleRegistry::Get().Unregister("Counter", "count-positive"); }
  // Writes the scene text to a temporary file, checks it under the scene name "s" and returns the
  // joined lines; this is why expected lines begin with "s: ". References to assets are checked
  // against the repository's own assets directory.
  std::string Check(const std::string& sceneText) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain a slash, as in ReportOneLinePerProblem/Clean, which
    // would otherwise be taken for a directory in the file name.
    for (char& ch : name)
      if (ch == '/') ch = '_';
    const fs::path file = fs::temp_directory_path() / ("tovrin_check_" + name + ".scene.json");
    // The temporary stream is closed at the end of this statement, so the check reads a complete
    // file.
    std::ofstream(file) << sceneText;
    const std::string lines = Lines(CheckSceneFile(file.string(), "s", TOVRIN_SOURCE_DIR "/assets"));
    fs::remove(file);
    return lines;
  }
};

TEST_F(ContentCheck, EveryShippedSceneOfTheBuildListPasses) {
  Counter::awakes = 0;
  const auto problems = CheckBuildList(TOVRIN_SOURCE_DIR "/assets/build_list.json", TOVRIN_SOURCE_DIR "/assets");
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST_F(ContentCheck, RunsNoComponentCallback) {
  Counter::awakes = 0;
  // The empty result matters as much as the count below: it shows that the scene loaded and its
  // Counter was checked, so zero calls do not merely mean a refused scene.
  EXPECT_EQ(Check(R"({"objects": [{"name": "C", "components": [{"type": "Counter", "count": 2}]}]})"), "");
  EXPECT_EQ(Counter::awakes, 0);
}

struct CheckCase {
  const char* name;
  const char* scene;
  const char* lines;
};

class CheckCases : public ContentCheck, public ::testing::WithParamInterface<CheckCase> {};

// "!text": one line that starts "s: load: " and contains text.
TEST_P(CheckCases, ReportOneLinePerProblem) {
  const std::string got = Check(GetParam().scene), want = GetParam().lines;
  // Without the mark the whole output has to match, so an extra problem fails the case as well.
  if (!want.starts_with("!")) {
    EXPECT_EQ(got, want);
    return;
  }
  EXPECT_TRUE(got.starts_with("s: load: ")) << got;
  EXPECT_NE(got.find(want.substr(1)), std::string::npos) << got;
  // The first newline is also the last character, so there is exactly one line.
  EXPECT_EQ(got.find('\n'), got.size() - 1) << got;
}

// Two missing references in one scene give two lines, so the check goes on after the first. In
// WiringAcrossRootsToANameNotUnique two canvases use the path Rig/Eye: Panel lies under Rig itself
// and is not reported, while W is another root and is, because a second object named Eye exists
// under Spare. An unknown component type ends in a single load line instead of rule lines.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckCases,
    ::testing::Values(
        CheckCase{"Clean", R"({"objects": [{"name": "Eye"}, {"name": "W", "components": [{"type": "RectTransform"},
                  {"type": "Canvas", "eventCamera": "Eye"}]}]})",
                  ""},
        CheckCase{"EveryMissingReferenceIsReported", R"({"objects": [
                  {"name": "W", "components": [{"type": "RectTransform"}, {"type": "Canvas", "eventCamera": "Nope"}]},
                  {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "Gone", "component": "GameGUI", "method": "GoToMenu"}]}]}]})",
                  "s: object 'W', field Canvas.eventCamera: reference-resolves: reference to missing object 'Nope'\n"
                  "s: object 'B', field Button.onClick/0: reference-resolves: reference to missing object 'Gone'\n"},
        CheckCase{"ReferenceToAnObjectWithoutTheComponent", R"({"objects": [{"name": "Eye"},
                  {"name": "W", "components": [{"type": "RectTransform"}, {"type": "Canvas", "eventCamera": "Eye"}]},
                  {"name": "P", "components": [{"type": "PuzzleManager", "puzzleCamera": "W"}]}]})",
                  "s: object 'P', field PuzzleManager.puzzleCamera: reference-resolves: object 'W' has no component of the referenced type\n"},
        CheckCase{"AmbiguousPath", R"({"objects": [{"name": "Rig", "children": [{"name": "Eye"}, {"name": "Eye"}]},
                  {"name": "W", "components": [{"type": "RectTransform"}, {"type": "Canvas", "eventCamera": "Rig/Eye"}]}]})",
                  "s: object 'W', field Canvas.eventCamera: reference-unambiguous: 'Rig/Eye': two siblings are named 'Eye'\n"},
        CheckCase{"WiringAcrossRootsToANameNotUnique", R"({"objects": [
                  {"name": "Rig", "children": [{"name": "Eye"}, {"name": "Panel", "components": [{"type": "RectTransform"},
                    {"type": "Canvas", "eventCamera": "Rig/Eye"}]}]},
                  {"name": "Spare", "children": [{"name": "Eye"}]},
                  {"name": "W", "components": [{"type": "RectTransform"}, {"type": "Canvas", "eventCamera": "Rig/Eye"}]}]})",
                  "s: object 'W', field Canvas.eventCamera: wiring-name-unique: 'Rig/Eye': 2 objects are named 'Eye'\n"},
        CheckCase{"KindRule", R"({"objects": [{"name": "Box", "children": [{"name": "C", "components": [{"type": "Counter"}]}]}]})",
                  "s: object 'Box/C', field Counter.count: count-positive: must be at least 1\n"},
        CheckCase{"DoesNotLoad", R"({"objects": [{"name": "X", "components": [{"type": "Nonesuch"}]}]})", "!object 'X', at /objects/0/components/0: unknown component type 'Nonesuch'"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });


// --- level ids: one save key per level script of a build list ----------------------

struct LevelIdCase {
  const char* name;
  std::vector<std::string> ids;  // one level scene each; "-" has no level script
  std::string lines;
};

class LevelIds : public ContentCheck, public ::testing::WithParamInterface<LevelIdCase> {};

// Builds a small content directory with one scene file per id and a build list that names them in
// order, then checks the list as a whole, since a shared id shows only across scenes.
TEST_P(LevelIds, EachLevelKeepsItsOwnNonDefaultId) {
  const fs::path dir = fs::temp_directory_path() / ("tovrin_level_ids_" + std::string(GetParam().name));
  fs::create_directories(dir / "scenes");
  std::string list = R"({"scenes": [)";
  for (size_t i = 0; i < GetParam().ids.size(); ++i) {
    const std::string& id = GetParam().ids[i];
    // Scenes are named by position, so the expected lines can be read off the ids: with tutorial,
    // level0, level0 the repeat is in L2 and the earlier claim in L1.
    const std::string scene = "L" + std::to_string(i);
    std::ofstream(dir / "scenes" / (scene + ".scene.json"))
        << (id == "-" ? std::string(R"({"objects": [{"name": "Floor"}]})")
                      : R"({"objects": [{"name": "Level", "components": [{"type": "PlaceholderLevel", "LEVEL_ID": ")" +
                            id + R"("}]}]})");
    // The separator goes before each entry but the first, which keeps the list valid JSON for any
    // number of ids.
    list += std::string(i ? ", " : "") + "\"scenes/" + scene + ".scene.json\"";
  }
  std::ofstream(dir / "build_list.json") << list << "]}";
  // A test list: only the ids are under test here, not the game's scene list.
  const std::string lines = Lines(CheckBuildList((dir / "build_list.json").string(), dir.string(), false));
  fs::remove_all(dir);
  EXPECT_EQ(lines, GetParam().lines);
}

// Scenes without a level script may occur more than once, as in Distinct, because they claim no
// id. An id that is empty or still the default is reported even though no other scene shares it.
INSTANTIATE_TEST_SUITE_P(
    BuildLists, LevelIds,
    ::testing::Values(
        LevelIdCase{"Distinct", {"-", "tutorial", "level0", "level1", "-"}, ""},
        LevelIdCase{"Shared",
                    {"tutorial", "level0", "level0"},
                    "L2: object 'Level', field PlaceholderLevel.LEVEL_ID: level-id-unique: \"level0\" is also "
                    "claimed by scene 'L1', object 'Level'\n"},
        LevelIdCase{"Default",
                    {"level", ""},
                    "L0: object 'Level', field PlaceholderLevel.LEVEL_ID: level-id-set: the default \"level\"; every "
                    "level needs its own save key\n"
                    "L1: object 'Level', field PlaceholderLevel.LEVEL_ID: level-id-set: empty; every level needs its "
                    "own save key\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Exit and help controls of every puzzle kind: wholly on screen and at least
// 9 mm at the puzzle view on a 6-inch phone, landscape and portrait (the view
// 1.93 m from the canvas; 60 degrees without a puzzle camera in the scene).
struct TouchTargetCase {
  const char* name;
  int x, y, size;        // the exit button on the canvas (0.01 m a unit)
  const char* problem;   // the rule's message, or empty
};
class TouchTargets : public ContentCheck, public ::testing::WithParamInterface<TouchTargetCase> {
 protected:
  // Hides the base fixture's function of the same name, so it has to call it; otherwise the game's
  // components would not be registered for this suite. The teardown is inherited unchanged.
  static void SetUpTestSuite() {
    ContentCheck::SetUpTestSuite();
    RegisterFixtureComponents();
  }
};

TEST_P(TouchTargets, ExitAndHelpAreLargeEnoughAndInView) {
  const TouchTargetCase& c = GetParam();
  // Only the button's position and size vary, and the size is used for both width and height. The
  // view stands at z -2 and the canvas at z -0.07, which gives the 1.93 m; the scale of 0.01 turns
  // 30 units into 0.30 m.
  const std::string scene = R"({"objects": [{"name": "P", "components": [
      {"type": "FixturePuzzle", "cameraTarget": "P/View", "exitButton": "P/Canvas/Exit"}], "children": [
      {"name": "View", "position": [0, 0, -2]},
      {"name": "Canvas", "position": [0, 0, -0.07], "scale": [0.01, 0.01, 0.01], "components": [
        {"type": "RectTransform", "sizeDelta": [130, 130]}, {"type": "Canvas", "renderMode": "WorldSpace"}], "children": [
        {"name": "Exit", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
                            std::to_string(c.x) + ", " + std::to_string(c.y) + R"(], "sizeDelta": [)" +
                            std::to_string(c.size) + ", " + std::to_string(c.size) +
                            R"(]}, {"type": "Image"}, {"type": "Button"}]}]}]}]})";
  const std::string got = Check(scene);
  if (std::string(c.problem).empty()) {
    EXPECT_EQ(got, "");
    return;
  }
  // One exact line is expected, so a button that fails in one orientation must not be reported for
  // the other as well.
  EXPECT_EQ(got, std::string("s: object 'P', field FixturePuzzle.exitButton: touch-target-size: ") + c.problem + "\n");
}

// Size on the phone grows in step with the button: 16 units give 5.4 mm in landscape, so 30 units
// give about 10.1 mm and pass the 9 mm limit. For the view, the far edge is the centre plus half
// the size: 45 + 15 is 60 units or 0.60 m and fits, while 80 + 15 is 95 units or 0.95 m, which
// still fits in landscape but not in the narrower portrait view.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchTargets,
    ::testing::Values(TouchTargetCase{"LargeAndInView", 45, 45, 30, ""},
                      TouchTargetCase{"SmallInLandscape", 45, 45, 16,
                                      "5.4 mm at the puzzle view in landscape on a 6-inch phone; at least 9.0 mm"},
                      TouchTargetCase{"OutOfViewInPortrait", 80, 45, 30,
                                      "not wholly on screen at the puzzle view in portrait on a 6-inch phone"}),
    [](const ::testing::TestParamInfo<TouchTargetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
