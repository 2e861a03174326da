/*
 * Checks who owns a material and when it is copied, how material files and inline scene data are
 * read, and what bad input yields. The ownership tests share one loaded asset between two
 * renderers, write through one of them and then look at the other renderer and the asset for
 * leaks. The file and scene tests run the real loaders and count captured log lines, since a
 * problem should be reported once and not on every access.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GraphicsTestUtil.h"
#include "platform/engine/SceneLoader.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"

using namespace tv;

namespace {

class MaterialData : public test::GraphicsTest {};

const Color kStone{0.62f, 0.6f, 0.56f, 1};
const Color kRed{1, 0, 0, 1};

class Materials : public test::GraphicsTest {
 protected:
  void SetUp() override {
    test::GraphicsTest::SetUp();
    // The member keeps the asset alive for the whole test. Both renderers made below put this same
    // object in slot 0, which is the starting point for the sharing tests.
    shared = Material::Load(test::kAssets + "/materials/stone.mat.json", test::kAssets, "materials/stone.mat.json");
    a = &MakeRenderer("A");
    b = &MakeRenderer("B");
  }
  MeshRenderer& MakeRenderer(const std::string& name) {
    GameObject& go = world.CreateObject(name);
    go.AddComponent<MeshFilter>();
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(0, shared);
    return r;
  }
  MaterialRef shared;
  // These point at components that live in the world, so they are valid only while their objects
  // exist.
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
};

TEST_F(Materials, TheFileIsReadWithItsColours) {
  ASSERT_TRUE(shared);
  EXPECT_FALSE(shared->isFallback());
  EXPECT_TRUE(shared->isAsset());
  EXPECT_EQ(shared->name, "stone");
  EXPECT_EQ(shared->shader, MaterialShader::Lit);
  EXPECT_EQ(shared->GetColor("_Color"), kStone);
  // This load leaves out the third argument used in SetUp and must still return the held object.
  EXPECT_EQ(Material::Load(test::kAssets + "/materials/stone.mat.json", test::kAssets), shared)
      << "a second load of a held asset is the same object";
}

// Every way of writing a colour through one renderer gives it its own copy
// and leaves the other renderer and the asset as they were.
struct WriteCase {
  const char* name;
  std::function<void(MeshRenderer&)> write;
};

class MaterialWrites : public Materials, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(MaterialWrites, FirstWriteMakesAnOwnCopy) {
  ASSERT_EQ(a->sharedMaterial(0), b->sharedMaterial(0));
  GetParam().write(*a);
  EXPECT_TRUE(a->HasOwnMaterial(0));
  // From here on the renderer points at its copy, while the asset and the second renderer must
  // still show the stone colour.
  EXPECT_NE(a->sharedMaterial(0), shared);
  EXPECT_EQ(a->GetColor(0, "_Color"), kRed);
  EXPECT_EQ(b->GetColor(0, "_Color"), kStone);
  EXPECT_EQ(shared->GetColor("_Color"), kStone);
  EXPECT_EQ(b->sharedMaterial(0), shared);
  EXPECT_FALSE(b->HasOwnMaterial(0));

  // The copy's address is kept so that the second write can be shown to change it in place. For
  // the MaterialsList case this also means that handing the list back must not copy again.
  Material* own = a->material(0);
  GetParam().write(*a);
  EXPECT_EQ(a->material(0), own) << "later writes reuse the copy";
  b->SetColor(0, "_Color", Color::Blue());
  EXPECT_EQ(a->GetColor(0, "_Color"), kRed) << "the other renderer's copy is its own";
  EXPECT_EQ(shared->GetColor("_Color"), kStone);
}

const std::vector<WriteCase> kWrites = {
    {"SetColor", [](MeshRenderer& r) { r.SetColor(0, "_Color", kRed); }},
    {"MaterialAccessor", [](MeshRenderer& r) { r.material(0)->SetColor("_Color", kRed); }},
    {"MaterialsList",
     [](MeshRenderer& r) {
       // The list must hold this renderer's own copies, because the colour is written straight to
       // an entry before the list is assigned back.
       auto list = r.materials();
       list[0]->SetColor(kRed);
       r.SetMaterials(list);
     }},
    {"NewPropertyKeepsOthers",
     [](MeshRenderer& r) {
       // The first write makes the copy and adds a property. The second must land on that same
       // copy, with the colour read back as red.
       r.SetColor(0, "_TintColor", Color::White());
       r.SetColor(0, "_Color", kRed);
     }},
};

INSTANTIATE_TEST_SUITE_P(Ways, MaterialWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Materials, WritingTheSharedMaterialChangesEveryUser) {
  // sharedMaterial hands out the asset itself, so this write bypasses the copy and shows up in
  // both renderers.
  a->sharedMaterial(0)->SetColor("_Color", kRed);
  EXPECT_EQ(b->GetColor(0, "_Color"), kRed);
  EXPECT_FALSE(a->HasOwnMaterial(0));
}

TEST_F(Materials, AssignedAsSharedStaysShared) {
  auto inactive = std::make_shared<Material>("inactive");
  inactive->SetColor("_TintColor", Color::Black());
  // The renderer has one slot at this point; assigning to slot 1 extends the list.
  a->SetSharedMaterial(1, inactive);
  b->SetSharedMaterial(1, inactive);
  EXPECT_FALSE(a->HasOwnMaterial(1));
  EXPECT_EQ(a->sharedMaterial(1), inactive);
  a->SetColor(1, "_TintColor", Color::White());
  EXPECT_NE(a->sharedMaterial(1), inactive) << "a write through the renderer still copies";
  EXPECT_EQ(b->GetColor(1, "_TintColor"), Color::Black());
  EXPECT_EQ(inactive->GetColor("_TintColor"), Color::Black());
}

// Ownership follows from how a material is assigned and from what it is. A plain copy given
// through SetMaterial becomes the renderer's own and is written without another copy, so the
// pointer in the slot stays the same.
TEST_F(Materials, AFreshCopyAssignedAsOwnIsWrittenInPlace) {
  auto lit = shared->Copy();
  EXPECT_FALSE(lit->isAsset());
  a->SetMaterial(2, lit);
  EXPECT_TRUE(a->HasOwnMaterial(2));
  a->SetColor(2, "_TintColor", Color::White());
  EXPECT_EQ(a->sharedMaterial(2), lit);
  EXPECT_EQ(lit->GetColor("_TintColor"), Color::White());

  // The material already belongs to the first renderer, so the second one merely refers to it. Its
  // later write makes a copy, and the first renderer's white tint survives.
  b->SetMaterial(0, lit);
  EXPECT_FALSE(b->HasOwnMaterial(0)) << "another renderer's copy is not taken over";
  b->SetColor(0, "_TintColor", Color::Black());
  EXPECT_EQ(lit->GetColor("_TintColor"), Color::White());
}

TEST_F(Materials, AnAssetAssignedAsOwnIsStillCopiedOnWrite) {
  // SetMaterial does not confer ownership of an asset; otherwise the write below would change the
  // file's material for every user.
  a->SetMaterial(0, shared);
  EXPECT_FALSE(a->HasOwnMaterial(0));
  a->SetColor(0, "_Color", kRed);
  EXPECT_EQ(shared->GetColor("_Color"), kStone);
}

TEST_F(Materials, MissingPropertyReadsTransparentBlackAndLogsOnce) {
  EXPECT_EQ(a->GetColor(0, "_Glow"), Color::Clear());
  EXPECT_EQ(a->GetColor(0, "_Glow"), Color::Clear());
  // Reading through the asset counts as the same report as reading through the renderer, so three
  // reads leave one line. A different property name gets a line of its own.
  EXPECT_EQ(shared->GetColor("_Glow"), Color::Clear());
  EXPECT_EQ(LinesContaining("_Glow"), 1);
  EXPECT_EQ(a->GetColor(0, "_Other"), Color::Clear());
  EXPECT_EQ(LinesContaining("_Other"), 1);
}

TEST_F(Materials, BadSlotsAreLoggedOnceAndIgnored) {
  EXPECT_EQ(a->material(5), nullptr);
  a->SetColor(-1, "_Color", kRed);
  EXPECT_EQ(a->GetColor(7, "_Color"), Color::Clear());
  // Slots 5, -1 and 7 are tried through three different methods and share a single log line. The
  // count check below shows that a bad write does not add slots either.
  EXPECT_EQ(LinesContaining("material slot"), 1);
  EXPECT_EQ(a->materialCount(), 1);
}

TEST_F(Materials, InstantiatedRendererGetsItsOwnCopies) {
  // The write gives the source its own material before cloning. A clone must then duplicate that
  // material, or recolouring the clone would recolour the source.
  a->SetColor(0, "_Color", kRed);
  GameObject* clone = Instantiate(a->gameObject());
  ASSERT_NE(clone, nullptr);
  MeshRenderer* c = clone->GetComponent<MeshRenderer>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->HasOwnMaterial(0));
  EXPECT_NE(c->sharedMaterial(0), a->sharedMaterial(0));
  EXPECT_EQ(c->GetColor(0, "_Color"), kRed);
  c->SetColor(0, "_Color", Color::Green());
  EXPECT_EQ(a->GetColor(0, "_Color"), kRed);

  GameObject* cloneOfShared = Instantiate(b->gameObject());
  EXPECT_EQ(cloneOfShared->GetComponent<MeshRenderer>()->sharedMaterial(0), shared) << "assets stay shared";
}

// --- files ----------------------------------------------------------------------------

struct BadFileCase {
  const char* name;
  const char* content;  // nullptr: no file at all
};

class BadMaterialFiles : public test::GraphicsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadMaterialFiles, GiveMagentaAndOneLogLine) {
  const std::string dir = std::string(TOVRIN_BINARY_DIR) + "/graphics_test_materials";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/" + GetParam().name + ".mat.json";
  // The binary directory outlives a test run, so an old file is removed first; the case with null
  // content depends on there being none.
  std::filesystem::remove(file);
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  if (GetParam().content) std::ofstream(file) << GetParam().content;
  MaterialRef m = Material::Load(file, dir);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isFallback());
  // The extra parentheses keep the commas inside the braces from being taken as macro argument
  // separators.
  EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0, 1, 1}));
  EXPECT_EQ(m->Params(0).color, (Color{1, 0, 1, 1}));
  MaterialRef again = Material::Load(file, dir);
  // The fallback is kept like a good material while it is held. The second load therefore returns
  // the same object and adds no second log line.
  EXPECT_EQ(again, m);
  EXPECT_EQ(LinesContaining(GetParam().name), 1);
}

// Each name serves as test name, file name and the text searched for in the log, so it has to be
// unique and valid in a path.
const std::vector<BadFileCase> kBadFiles = {
    {"missing", nullptr},
    {"notjson", "{\"shader\": "},
    {"unknownkey", "{\"shader\": \"Lit\", \"glitter\": 1}"},
    {"badshader", "{\"shader\": \"Chrome\"}"},
    {"badcolour", "{\"colors\": {\"_Color\": [1, \"x\", 0, 1]}}"},
    {"notanobject", "[1, 2, 3]"},
};

INSTANTIATE_TEST_SUITE_P(Files, BadMaterialFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaterialData, ParamsCombineTheNamedColours) {
  Material m("m", MaterialShader::Transparent);
  m.SetColor("_Color", {0.5f, 1, 1, 1});
  m.SetColor("_MainColor", {1, 1, 1, 0.5f});
  m.SetColor("_TintColor", {0.2f, 0.2f, 0.2f, 1});
  m.SetColor("_Emission", {0.1f, 0, 0, 1});
  const MaterialParams p = m.Params(3);
  EXPECT_EQ(p.shader, ShaderKind::Transparent);
  // _Color and _MainColor are multiplied per channel: 0.5 * 1 for red and 1 * 0.5 for alpha. Tint
  // and emission are passed on separately and do not enter this product.
  EXPECT_EQ(p.color, (Color{0.5f, 1, 1, 0.5f}));
  EXPECT_EQ(p.tint, (Color{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(p.emission, (Color{0.1f, 0, 0, 1}));
  EXPECT_EQ(p.texture, 3u);

  // Absent colours fall back to values that change nothing: white for the factors and black for
  // emission.
  const MaterialParams plain = Material("plain").Params(0);
  EXPECT_EQ(plain.color, Color::White());
  EXPECT_EQ(plain.tint, Color::White());
  EXPECT_EQ(plain.emission, Color::Black());
  EXPECT_TRUE(logLines.empty()) << "drawing never reports absent optional properties";
}

// Runs one slot of each kind through the scene builder. Null keeps its place as an empty slot, so
// later indices do not shift, and an absent file gives the fallback without failing the build.
TEST_F(MaterialData, SceneDataTakesPathsInlineMaterialsAndNull) {
  json scene = json::parse(R"({"objects": [{"name": "Thing", "components": [
      {"type": "MeshFilter", "kind": "Sphere"},
      {"type": "MeshRenderer", "materials": [
        "materials/stone.mat.json",
        {"shader": "Unlit", "colors": {"_Color": "#FF8000"}, "texture": "textures/none.png"},
        null,
        "materials/absent.mat.json"]}]}]})");
  Scene& s = world.CreateScene("inline", "", -1, SceneState::Building);
  const Status built = BuildSceneFromJson(world, s, scene, "inline.scene.json", test::kAssets);
  ASSERT_TRUE(built.ok()) << built.error();
  MeshRenderer* r = s.roots.at(0)->GetComponent<MeshRenderer>();
  ASSERT_EQ(r->materialCount(), 4);
  EXPECT_EQ(r->sharedMaterial(0)->name, "stone");
  EXPECT_EQ(r->sharedMaterial(1)->shader, MaterialShader::Unlit);
  // Hex 80 is 128, so green is 128 / 255, about 0.502. Six digits carry no alpha, which becomes 1.
  EXPECT_EQ(r->sharedMaterial(1)->GetColor("_Color"), (Color{1, 128.0f / 255.0f, 0, 1}));
  EXPECT_EQ(r->sharedMaterial(1)->textureFile(), test::kAssets + "/textures/none.png");
  EXPECT_TRUE(r->sharedMaterial(1)->isAsset());
  EXPECT_EQ(r->sharedMaterial(2), nullptr);
  EXPECT_TRUE(r->sharedMaterial(3)->isFallback());
  EXPECT_EQ(LinesContaining("absent.mat.json"), 1);

  DumpContext d;
  const ojson dumped = FieldTraits<std::shared_ptr<Material>>::Dump(r->sharedMaterial(0), d);
  // Dumping gives back the path relative to the assets root, as the scene wrote it, although
  // textureFile() above returns the full path.
  EXPECT_EQ(dumped, "materials/stone.mat.json");
  const ojson inlineDump = FieldTraits<std::shared_ptr<Material>>::Dump(r->sharedMaterial(1), d);
  EXPECT_EQ(inlineDump["texture"], "textures/none.png");
}

// Unlike a missing file, malformed inline data fails the whole build. The error must name both the
// scene file and the place inside the material.
TEST_F(MaterialData, BadInlineMaterialFailsTheSceneWithItsPath) {
  json scene = json::parse(R"({"objects": [{"name": "Thing", "components": [
      {"type": "MeshRenderer", "materials": [{"shader": "Lit", "colors": {"_Color": 5}}]}]}]})");
  Scene& s = world.CreateScene("bad", "", -1, SceneState::Building);
  const Status built = BuildSceneFromJson(world, s, scene, "bad.scene.json", test::kAssets);
  ASSERT_FALSE(built.ok());
  EXPECT_NE(built.error().find("bad.scene.json"), std::string::npos) << built.error();
  EXPECT_NE(built.error().find("/colors/_Color"), std::string::npos) << built.error();
}

}  // namespace
