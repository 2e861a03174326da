// The level bake: prefab override points, nesting, wiring by name, builders,
// determinism, and the bad sources it refuses (one line each, naming the
// source file, the object path and the field; nothing written).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelBake.h"
#include "app/Registration.h"
#include "platform/engine/Builders.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// A component kind whose builder makes `count` children named "<prefix>N".
class Spawner : public Component {
  TV_COMPONENT(Spawner)
 public:
  // Zero by default, so a builder adds no children unless the source sets a count. The type is
  // signed and negative values can be read in, which is what lets the builder below refuse -1
  // itself.
  int count = 0;
  std::string prefix = "Child";
  // The strings given here are the keys that the prefabs and level sources in this file use. The
  // same name comes back in builder errors as "Spawner.count", so renaming a field means changing
  // both the JSON and the expected messages.
  static void Reflect(Reflector<Spawner>& r) { r.Field("count", &Spawner::count).Field("prefix", &Spawner::prefix); }
};

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the next line can already
// read the file.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string rather than an error, so comparing with known
// content also fails when the file is gone.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LevelBake : public ::testing::Test {
 protected:
  // Runs once for LevelBake and again for BadSources, which inherits it, so both registrations
  // have to tolerate being repeated in one process. The component types must be known before a
  // source names them.
  static void SetUpTestSuite() {
    RegisterAllComponents();
    ComponentRegistry::Get().Register<Spawner>();
  }
  void SetUp() override {
    // The test name keeps the folders of different tests apart. For a parameterised test the name
    // holds a slash, as in "AreRefusedWithOneLine/UnknownField", so root then lies one level
    // deeper and Write creates the level between.
    root = fs::temp_directory_path() / ("tovrin_bake_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an interrupted run under the same name would otherwise still be found by the
    // bake.
    fs::remove_all(root);
    // "size" has a default but "label" has none, so each use of this prefab must set a label. The
    // tests address its components by position: 0 is the BoxCollider, 1 the Spawner.
    Write(root / "prefabs/block.prefab.json", R"({"params": {"size": {"default": [1, 1, 1]}, "label": {}},
      "object": {"name": "Block", "components": [
        {"type": "BoxCollider", "size": "$size"}, {"type": "Spawner", "prefix": "$label"}]}})");
    // Supplies the label of both inner blocks, so a scene can place it with no "set" at all.
    // "$gap" inside B's "set" hands the outer value on to the inner prefab's "size": a gap of 3
    // becomes [1, 3, 1].
    Write(root / "prefabs/pair.prefab.json", R"({"params": {"gap": {"default": 2}},
      "object": {"name": "Pair", "children": [
        {"prefab": "prefabs/block.prefab.json", "name": "A", "set": {"label": "a"}},
        {"prefab": "prefabs/block.prefab.json", "name": "B", "position": [2, 0, 0], "set": {"label": "b", "size": [1, "$gap", 1]}}]}})");
    // The value of "grid" is a list of text rows, and "$grid.width" takes a number derived from
    // it: rows of three characters give a count of 3.
    Write(root / "prefabs/grid.prefab.json", R"({"params": {"grid": {"kind": "lines-grid"}},
      "object": {"name": "Grid", "components": [{"type": "Spawner", "count": "$grid.width", "prefix": "cell"}]}})");
    // The default is itself a wiring name, so a scene using this prefab without "set" must hold
    // exactly one object called Eye. The BadSources table covers the case of two.
    Write(root / "prefabs/watcher.prefab.json", R"({"params": {"camera": {"default": "@Eye"}},
      "object": {"name": "Watcher", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "renderMode": "WorldSpace", "eventCamera": "$camera"}]}})");
  }
  void TearDown() override {
    // The builder registry outlives a test. Without this, a builder registered by one test would
    // also run on the Spawners baked by later ones. It runs after tests that registered nothing
    // too.
    BuilderRegistry::Get().Unregister("Spawner");
    fs::remove_all(root);
  }
  // Writes the source under levels/ and bakes it with the test's own folder as assets root, so
  // prefab paths resolve to the files from SetUp. A second call with the same name overwrites the
  // first source.
  BakeResult Bake(const std::string& source, const std::string& name = "room") {
    sourcePath = (root / "levels" / (name + ".level.json")).string();
    Write(sourcePath, source);
    return BakeLevel(sourcePath, root.string());
  }
  fs::path root;
  // Set by Bake. Expected error messages are built from it, so it is only meaningful after a call,
  // and then belongs to the latest one.
  std::string sourcePath;
};

TEST_F(LevelBake, ExpandsNestedPrefabsWithTheirOverridePointsAndWiresByName) {
  const BakeResult r = Bake(R"({"objects": [
    {"name": "Eye", "components": [{"type": "Camera"}]},
    {"prefab": "prefabs/pair.prefab.json", "name": "Pairs", "position": [0, 1, 0], "set": {"gap": 3}},
    {"prefab": "prefabs/watcher.prefab.json"}]})");
  ASSERT_TRUE(r.ok) << r.error;
  // Taken from the file name: room.level.json gives "room".
  EXPECT_EQ(r.sceneName, "room");
  const json scene = json::parse(r.text);
  const json& pairs = scene["objects"][1];
  // The name given where the prefab is used replaces the prefab's own "Pair".
  EXPECT_EQ(pairs["name"], "Pairs");
  EXPECT_EQ(pairs["position"], json::parse("[0, 1, 0]"));
  EXPECT_EQ(pairs["children"][0]["components"][1]["prefix"], "a");
  // The 3 passes through two prefabs: the scene sets "gap", pair turns it into B's "size", and
  // block puts that into its BoxCollider. With the default gap the middle number would be 2.
  EXPECT_EQ(pairs["children"][1]["components"][0]["size"], json::parse("[1, 3, 1]"));
  EXPECT_EQ(scene["objects"][2]["components"][1]["eventCamera"], "Eye") << "a wiring name becomes the object's path";
}

TEST_F(LevelBake, AnOverrideAddsChildrenBelowAnObjectInsideThePrefabWiredInTheScene) {
  const BakeResult r = Bake(R"({"objects": [
    {"name": "Eye", "components": [{"type": "Camera"}]},
    {"prefab": "prefabs/pair.prefab.json", "name": "Pairs",
     "overrides": {"B": {"children": [{"name": "Extra", "components": [{"type": "RectTransform"},
                                        {"type": "Canvas", "eventCamera": "@Eye"}]}]}}}]})");
  ASSERT_TRUE(r.ok) << r.error;
  const json b = json::parse(r.text)["objects"][1]["children"][1];
  ASSERT_EQ(b["name"], "B");
  // The block prefab has no children of its own, so the one child here can only come from the
  // override.
  ASSERT_EQ(b["children"].size(), 1u);
  EXPECT_EQ(b["children"][0]["name"], "Extra");
  EXPECT_EQ(b["children"][0]["components"][1]["eventCamera"], "Eye") << "wired by the scene's names";

  // An object where the array belongs. The error has to carry the position in the source as well
  // as the reason, so both parts are checked.
  const BakeResult bad = Bake(R"({"objects": [{"prefab": "prefabs/pair.prefab.json", "name": "P",
    "overrides": {"B": {"children": {"name": "X"}}}}]})");
  ASSERT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("\"children\" of an override must be an array"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("/objects/0/overrides/B/children"), std::string::npos) << bad.error;
}

TEST_F(LevelBake, TheSameSourcesGiveTheSameBytes) {
  const std::string source = R"({"objects": [{"prefab": "prefabs/pair.prefab.json"}, {"name": "Eye"}]})";
  // Both calls write the same text to the same path, so a difference could only come from the bake
  // itself.
  const BakeResult a = Bake(source), b = Bake(source);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.text, b.text);
}

TEST_F(LevelBake, RegisteredBuildersCreateChildrenThatTheBakedSceneKeeps) {
  // Registered inside the test and taken out by TearDown. Fail has to return bool here, since the
  // lambda's return type is deduced from it and from the final true.
  BuilderRegistry::Get().Register("Spawner", [](Component& c, BuildContext& ctx) {
    auto& s = static_cast<Spawner&>(c);
    if (s.count < 0) return ctx.Fail(c, "count", "must not be negative");
    // Names count from 0, so a count of 3 with prefix "cell" makes cell0, cell1 and cell2.
    for (int i = 0; i < s.count; ++i) ctx.CreateChild(c.gameObject().transform(), s.prefix + std::to_string(i));
    return true;
  });
  const BakeResult r = Bake(R"({"objects": [{"prefab": "prefabs/grid.prefab.json", "set": {"grid": ["1..", "...", "..1"]}}]})");
  ASSERT_TRUE(r.ok) << r.error;
  const json grid = json::parse(r.text)["objects"][0];
  ASSERT_EQ(grid["children"].size(), 3u) << "width 3 from the grid text";
  EXPECT_EQ(grid["children"][2]["name"], "cell2");

  // The running game reads the baked scene and never runs a builder.
  World world;
  Scene& scene = world.CreateScene("baked", "", -1, SceneState::Building);
  Status built = BuildSceneFromJson(world, scene, json::parse(r.text), "baked", root.string());
  ASSERT_TRUE(built) << built.error();
  // The builder is still registered at this point. If loading ran it, it would ask for cell0 to
  // cell2 a second time on top of the three children already in the JSON.
  EXPECT_EQ(scene.roots[0]->transform().childCount(), 3u);

  const BakeResult bad = Bake(R"({"objects": [{"name": "Neg", "components": [{"type": "Spawner", "count": -1}]}]})");
  ASSERT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, sourcePath + ": object 'Neg', field Spawner.count: must not be negative");
}

TEST_F(LevelBake, AFailedBakeWritesNothingAndKeepsTheOldScene) {
  const fs::path out = root / "scenes";
  // Stands for the result of an earlier successful bake.
  Write(out / "room.scene.json", "old");
  Write(root / "levels/room.level.json", R"({"objects": [{"prefab": "prefabs/none.prefab.json"}]})");
  std::string error;
  EXPECT_FALSE(BakeLevelToDir((root / "levels/room.level.json").string(), root.string(), out.string(), error));
  EXPECT_EQ(Read(out / "room.scene.json"), "old");
  // Counts the directory entries: only room.scene.json may remain, so a half-written file beside
  // it would make 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << "no temporary left behind";
  Write(root / "levels/room.level.json", R"({"objects": [{"name": "Eye"}]})");
  // The same paths with a good source, which shows that the output folder is still usable and that
  // the old scene is replaced on success.
  EXPECT_TRUE(BakeLevelToDir((root / "levels/room.level.json").string(), root.string(), out.string(), error)) << error;
  EXPECT_NE(Read(out / "room.scene.json").find("\"Eye\""), std::string::npos);
}

struct BadSource {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* source;
  const char* error;  // the whole message after "<source file>: "
};

class BadSources : public LevelBake, public ::testing::WithParamInterface<BadSource> {};

TEST_P(BadSources, AreRefusedWithOneLine) {
  const BadSource& c = GetParam();
  const BakeResult r = Bake(c.source);
  ASSERT_FALSE(r.ok);
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  // "{root}" stands for the assets root; a message that does not start with
  // it follows the source file's name.
  std::string expected = c.error;
  // Decided before the replacement below, which removes the marker. It separates errors reported
  // against a prefab file, which begin with that file's path, from errors that begin with the
  // level source.
  const bool whole = expected.starts_with("{root}");
  // The 6 is the length of "{root}". Only the first marker is replaced, so a message can hold one.
  // In the UnknownPrefab case it sits in the middle, and the source path still goes in front.
  if (size_t at = expected.find("{root}"); at != std::string::npos) expected.replace(at, 6, root.string());
  EXPECT_EQ(r.error, whole ? expected : sourcePath + ": " + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSources,
    ::testing::Values(
        BadSource{"UnknownPrefab", R"({"objects": [{"name": "Bridge", "prefab": "prefabs/bridge.prefab.json"}]})",
                  "object 'Bridge', at /objects/0: prefab {root}/prefabs/bridge.prefab.json: cannot be read"},
        BadSource{"UnknownOverridePoint",
                  R"({"objects": [{"prefab": "prefabs/block.prefab.json", "name": "B", "set": {"label": "x", "colour": 1}}]})",
                  "object 'B', at /objects/0/set/colour: unknown override point 'colour' (prefab 'prefabs/block.prefab.json')"},
        BadSource{"RequiredOverridePointMissing", R"({"objects": [{"prefab": "prefabs/block.prefab.json", "name": "B"}]})",
                  "object 'B', at /objects/0/set: override point 'label' needs a value (prefab 'prefabs/block.prefab.json')"},
        BadSource{"WiringToAMissingName",
                  R"({"objects": [{"name": "W", "components": [{"type": "RectTransform"}, {"type": "Canvas", "eventCamera": "@Nobody"}]}]})",
                  "object 'W', at /objects/0/components/1/eventCamera: wiring to missing name 'Nobody'"},
        BadSource{"WiringToANameTwoObjectsHold",
                  R"({"objects": [{"name": "Eye"}, {"name": "Box", "children": [{"name": "Eye"}]}, {"prefab": "prefabs/watcher.prefab.json"}]})",
                  // The name is the prefab's default, so the prefab is named.
                  "{root}/prefabs/watcher.prefab.json: object 'Watcher', at /object/components/1/eventCamera: "
                  "wiring name 'Eye' is not unique in the scene (2 objects)"},
        BadSource{"DuplicateName", R"({"objects": [{"name": "Row", "children": [{"name": "Stone"}, {"name": "Stone"}]}]})",
                  "object 'Row/Stone': duplicate name 'Stone' among its siblings"},
        BadSource{"GridTextOfRaggedRows",
                  R"({"objects": [{"prefab": "prefabs/grid.prefab.json", "name": "G", "set": {"grid": ["1..", "..", "..1"]}}]})",
                  "object 'G', at /objects/0/set/grid: override point 'grid': line 2: row of 2 cells in a grid 3 wide (prefab 'prefabs/grid.prefab.json')"},
        BadSource{"UnknownObjectKey", R"({"objects": [{"name": "Eye", "postion": [0, 1, 0]}]})",
                  "object 'Eye', at /objects/0/postion: unknown key 'postion' of an object"},
        BadSource{"UnknownField", R"({"objects": [{"name": "Eye", "components": [{"type": "Camera", "fov": 60}]}]})",
                  "object 'Eye', at /objects/0/components/0/fov: unknown field 'fov'"},
        BadSource{"NotALevelSource", R"({"object": {"name": "Eye"}})", "a level source is {\"objects\": [...]}"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
