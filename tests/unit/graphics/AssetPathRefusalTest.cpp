// Escaping asset paths in scene data for each kind of file asset the
// renderer and the UI open: one line naming the refused path, and the
// asset's usual fallback (magenta material or texture, a 1 m box, the
// default font). Nothing outside the assets folder is opened.
#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"
#include "platform/engine/SceneLoader.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/Font.h"
#include "platform/render/MeshGen.h"
#include "platform/ui/UIResources.h"

namespace tv::test {
namespace {

// An absolute path, a climb out of the folder, and a climb hidden behind a folder name: one step
// back cancels "materials" and two more leave the assets. The last begins in the system's font
// folder, but its three steps back reach the root, so it ends at /etc/passwd and checking only the
// start of the path would let it through.
const char* const ESCAPING[] = {"/etc/passwd", "../../etc/passwd", "materials/../../../outside.json",
                                "/usr/share/fonts/../../../etc/passwd"};

class RefusedAssets : public GraphicsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Builds the object "Thing" with `components` and, when that succeeds, makes it live.
  Status Build(const std::string& components) {
    // The scene stays in the Building state until everything has been read, and goes live only if
    // that succeeded.
    Scene& scene = world.CreateScene("s", "", -1, SceneState::Building);
    Status built = BuildSceneFromJson(
        world, scene, json::parse(R"({"objects":[{"name":"Thing","components":[)" + components + "]}]}"),
        "hostile.scene.json", kAssets);
    if (built.ok()) world.GoLive(scene);
    return built;
  }
  // Log lines put the path in double quotes, so the tests look for the quoted form.
  std::string Quoted() const { return std::string("\"") + GetParam() + "\""; }
};

TEST_P(RefusedAssets, AMaterialFileIsMagenta) {
  const Status built = Build(std::string(R"({"type":"MeshRenderer","materials":[")") + GetParam() + R"("]})");
  ASSERT_TRUE(built.ok()) << built.error();
  ASSERT_EQ(logLines.size(), 1u);
  // The line also says where in the data the path stood: first object, first component, first
  // entry of its materials.
  EXPECT_NE(logLines[0].find("hostile.scene.json: object 'Thing', at /objects/0/components/0/materials/0: material "
                             "path " + Quoted()),
            std::string::npos)
      << logLines[0];
  EXPECT_NE(logLines[0].find("; drawing magenta instead"), std::string::npos) << logLines[0];
  const MeshRenderer* r = world.FindFirst<MeshRenderer>(true);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->sharedMaterial(0)->isFallback());
}

// Here the material is written out in the scene and is itself valid, so only its texture is
// refused.
TEST_P(RefusedAssets, AMaterialTextureIsMagenta) {
  const Status built =
      Build(std::string(R"({"type":"MeshRenderer","materials":[{"shader":"Unlit","texture":")") + GetParam() + R"("}]})");
  ASSERT_TRUE(built.ok()) << built.error();
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("texture path " + Quoted()), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("; using magenta"), std::string::npos) << logLines[0];
  const MeshRenderer* r = world.FindFirst<MeshRenderer>(true);
  ASSERT_NE(r, nullptr);
  const Material* m = r->sharedMaterial(0).get();
  EXPECT_TRUE(m->textureRefused());
  EXPECT_TRUE(m->textureFile().empty()) << "nothing outside the folder is opened";
  // The refused path remains readable as data although no file is set for it.
  EXPECT_EQ(m->texture(), GetParam()) << "the data keeps what it said";
}

TEST_P(RefusedAssets, AMeshFileIsTheUsualBox) {
  MeshSourceKey key;
  key.kind = MeshKind::File;
  key.file = GetParam();
  const std::vector<MeshData> meshes = MeshFilter::Build(key, kAssets);
  ASSERT_EQ(meshes.size(), 1u);
  // The box is recognised by having as many vertices as a generated 1 m box.
  EXPECT_EQ(meshes[0].positions.size(), MakeBox(Vector3::One()).positions.size());
  ASSERT_EQ(logLines.size(), 1u);
  // The path appears twice, once from MeshFilter and once at the start of the reason it passes on.
  EXPECT_NE(logLines[0].find("MeshFilter: mesh file " + Quoted() + " is refused: " + Quoted()), std::string::npos)
      << logLines[0];
  EXPECT_NE(logLines[0].find("; drawing a 1 m box instead"), std::string::npos) << logLines[0];
}

TEST_P(RefusedAssets, ASpriteIsMagentaAndAFontTheDefault) {
  NullRenderDevice device;
  UIResources resources{&device, kAssets};
  // A texture is still handed out, so the caller has something to draw.
  EXPECT_NE(resources.Texture(GetParam()), 0u);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("UI: sprite " + Quoted()), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("; using magenta"), std::string::npos) << logLines[0];
  // Cleared so that the font's line can be counted by itself.
  logLines.clear();
  Font& font = resources.GetFont(GetParam());
  EXPECT_TRUE(font.Valid()) << "the default font";
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("Font: " + Quoted()), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("; using the default font"), std::string::npos) << logLines[0];
}

// No name function is given, because paths hold slashes and dots that test names may not. The four
// paths are numbered from 0 and run through the four tests above.
INSTANTIATE_TEST_SUITE_P(Paths, RefusedAssets, ::testing::ValuesIn(ESCAPING));

// The counterpart of the refusals: an absolute path that stays inside the system's font folder is
// opened and logs nothing.
TEST_F(GraphicsTest, AFontMayBeTheSystemsOwn) {
  NullRenderDevice device;
  UIResources resources{&device, kAssets};
  Font& font = resources.GetFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_TRUE(font.Valid());
  EXPECT_TRUE(logLines.empty()) << logLines[0];
}

}  // namespace
}  // namespace tv::test
