// Asset paths written in data stay inside the assets folder: an absolute
// path or one climbing out with ".." is refused with one line, and the
// asset gets its usual fallback (a prefab that cannot be read fails the
// file). A scene file that is not JSON never has its bytes quoted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/AssetRef.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"

namespace tv::test {
namespace {

struct PathCase {
  const char* path;
  const char* joined;  // nullptr: refused
  const char* reason;  // part of the refusal
};
// GoogleTest finds this by argument-dependent lookup and prints the path for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

// Dots are judged by whole path components: "a..b" is an ordinary name, and "./" is kept as
// written, not normalised. An empty path stays empty and does not turn into the root. Backslashes
// separate components too, whatever the platform. "prefabs/.." leads only back to the root itself
// and is refused as well.
const PathCase PATHS[] = {
    {"sounds/click.wav", "/root/sounds/click.wav", nullptr},
    {"./sounds/click.wav", "/root/./sounds/click.wav", nullptr},
    {"a..b/c...wav", "/root/a..b/c...wav", nullptr},
    {"", "", nullptr},
    {"/etc/passwd", nullptr, "is an absolute path"},
    {"\\\\server\\share\\x.png", nullptr, "is an absolute path"},
    {"C:/Windows/x.png", nullptr, "is an absolute path"},
    {"../secret.json", nullptr, "climbs out of the assets folder"},
    {"textures/../../secret.png", nullptr, "climbs out of the assets folder"},
    {"textures\\..\\..\\secret.png", nullptr, "climbs out of the assets folder"},
    {"..", nullptr, "climbs out of the assets folder"},
    {"prefabs/..", nullptr, "climbs out of the assets folder"},
};

class AssetPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPaths, StayInsideTheAssetsFolder) {
  const PathCase& c = GetParam();
  const Result<std::string> joined = JoinAssetPath("/root", c.path);
  // A null joined marks a refusal. The error must then hold the path in quotes directly followed
  // by the reason, so a message naming the wrong path fails too.
  if (c.joined) {
    ASSERT_TRUE(joined.ok()) << joined.error();
    EXPECT_EQ(joined.value(), c.joined);
  } else {
    ASSERT_FALSE(joined.ok()) << joined.value();
    EXPECT_NE(joined.error().find(std::string("\"") + c.path + "\" " + c.reason), std::string::npos)
        << joined.error();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AssetPaths, ::testing::ValuesIn(PATHS));

TEST(GeneratedAssetPaths, LeadIntoTheGeneratedFolderAndStayInsideIt) {
  // The "generated/" prefix is swapped for this root, so "generated/sounds/a.wav" becomes
  // "/build/generated/sounds/a.wav" without a doubled slash. Paths without the prefix still go to
  // the root passed in.
  SetGeneratedAssetsRoot("/build/generated/");
  const Result<std::string> sound = JoinAssetPath("/root", "generated/sounds/a.wav");
  const Result<std::string> climbing = JoinAssetPath("/root", "generated/../../secret.wav");
  const Result<std::string> plain = JoinAssetPath("/root", "sounds/a.wav");
  // The setting outlives the call, so it is cleared before the first ASSERT; a failing ASSERT
  // returns at once and would otherwise leave it set for later tests.
  SetGeneratedAssetsRoot("");
  ASSERT_TRUE(sound.ok()) << sound.error();
  EXPECT_EQ(sound.value(), "/build/generated/sounds/a.wav");
  ASSERT_FALSE(climbing.ok());
  EXPECT_NE(climbing.error().find("climbs out of the assets folder"), std::string::npos) << climbing.error();
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value(), "/root/sounds/a.wav");
}

// A stand-alone asset type whose loader only records the path and opens no file. It succeeds for
// any path, so a null asset later on shows that the loader was not reached with the refused path.
struct Clip {
  std::string file;
  static std::shared_ptr<Clip> LoadAsset(const std::string& fullPath) { return std::make_shared<Clip>(Clip{fullPath}); }
};

// Gives scene JSON a component with an asset field; the name passed to Field is the JSON key and
// also ends the pointer in the warning.
class ClipHolder : public Component {
  TV_COMPONENT(ClipHolder)
 public:
  AssetRef<Clip> clip;
  static void Reflect(Reflector<ClipHolder>& r) { r.Field("clip", &ClipHolder::clip); }
};

class RefusedPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before any build so that the type name "ClipHolder" in the JSON can be
    // resolved.
    ComponentRegistry::Get().Register<ClipHolder>();
    log::SetCapture(&lines);
  }
  // The capture points at a member of this fixture, so it has to be detached before the fixture is
  // destroyed.
  void TearDown() override { log::SetCapture(nullptr); }
  // Builds `text` and, when that succeeds, makes it live.
  Status Build(const std::string& text) {
    // The scene starts in the Building state and goes live only after a successful build, so
    // objects from a refused file are never made live.
    Scene& scene = world.CreateScene("s", "", -1, SceneState::Building);
    Status built = BuildSceneFromJson(world, scene, json::parse(text), "hostile.scene.json", "/assets");
    if (built.ok()) world.GoLive(scene);
    return built;
  }
  std::vector<std::string> lines;
  World world;
};

TEST_F(RefusedPaths, AnEscapingPrefabFailsTheFileWithItsOneLine) {
  for (const char* prefab : {"../outside.prefab.json", "/tmp/outside.prefab.json"}) {
    const Status built = Build(std::string(R"({"objects":[{"prefab":")") + prefab + R"("}]})");
    ASSERT_FALSE(built.ok()) << prefab;
    // The object in the JSON has no name, so only the start of the object part is compared.
    EXPECT_NE(built.error().find("hostile.scene.json: object '"), std::string::npos) << built.error();
    EXPECT_NE(built.error().find(std::string("prefab path \"") + prefab + "\""), std::string::npos) << built.error();
    EXPECT_NE(built.error().find("; refused"), std::string::npos) << built.error();
  }
}

TEST_F(RefusedPaths, AnEscapingAssetReferenceReadsAsNoneWithOneLine) {
  // Unlike a prefab, a refused asset reference does not fail the build: the object is still
  // created, its field is left empty and one warning is logged.
  const Status built =
      Build(R"({"objects":[{"name":"Speaker","components":[{"type":"ClipHolder","clip":"../../etc/passwd"}]}]})");
  ASSERT_TRUE(built.ok()) << built.error();
  // Exactly one line: a second message, for instance from a later load attempt, would fail here.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("warning: hostile.scene.json: object 'Speaker', at /objects/0/components/0/clip: asset "
                          "path \"../../etc/passwd\" climbs out of the assets folder with \"..\"; refused; using none"),
            std::string::npos)
      << lines[0];
  // The argument true includes inactive objects in the search.
  const ClipHolder* holder = world.FindFirst<ClipHolder>(true);
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->clip.empty());
  EXPECT_EQ(holder->clip.Get(), nullptr) << "nothing outside the folder is opened";
}

TEST_F(RefusedPaths, ASceneFileThatIsNotJsonIsNeverQuoted) {
  const auto file = std::filesystem::temp_directory_path() / ("tovrin-not-json-" + std::to_string(::getpid()));
  // The text fails as JSON at its start and holds two markers that are searched for in the error
  // below. The temporary stream closes at the end of the statement, before the loader reads the
  // file.
  std::ofstream(file) << "root:x:0:0:secret-looking-bytes:/root:/bin/bash\n";
  Scene& scene = world.CreateScene("s", "", -1, SceneState::Building);
  const Status built = BuildSceneFromFile(world, scene, file.string(), "/assets");
  // Removed before the checks, so a failing ASSERT leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_FALSE(built.ok());
  // The error may give the byte position of the problem, but none of the text found there.
  EXPECT_NE(built.error().find("not valid JSON (syntax error at byte "), std::string::npos) << built.error();
  EXPECT_EQ(built.error().find("secret-looking"), std::string::npos) << built.error();
  EXPECT_EQ(built.error().find("root:x"), std::string::npos) << built.error();
}

}  // namespace
}  // namespace tv::test
