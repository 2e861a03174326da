/*
 * Feeds OBJ text to the parser and checks both what it accepts and what it refuses. A table covers
 * syntax, index forms and malformed input by comparing counts, and each accepted submesh also goes
 * through ValidateMesh. Separate tests cover the change of handedness, the flipped texture
 * coordinate and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include "platform/graphics/ObjReader.h"
#include "platform/render/MeshGen.h"

using namespace tv;

namespace {

// The counts matter only when ok is true; a refused text needs just a non-empty error.
struct ObjCase {
  const char* name;
  const char* text;
  bool ok;
  size_t submeshes;
  size_t vertices;  // of the first submesh
  size_t indices;   // of the first submesh
};

class ObjFiles : public ::testing::TestWithParam<ObjCase> {};

TEST_P(ObjFiles, ParseOrRefuse) {
  const Result<std::vector<MeshData>> parsed = ParseObj(GetParam().text);
  // Once this passes, parsed and expected outcome agree, so the early return below is reached only
  // by cases that should fail.
  ASSERT_EQ(parsed.ok(), GetParam().ok) << (parsed ? "" : parsed.error());
  if (!parsed) {
    EXPECT_FALSE(parsed.error().empty());
    return;
  }
  const std::vector<MeshData>& meshes = parsed.value();
  ASSERT_EQ(meshes.size(), GetParam().submeshes);
  EXPECT_EQ(meshes[0].positions.size(), GetParam().vertices);
  EXPECT_EQ(meshes[0].indices.size(), GetParam().indices);
  for (const MeshData& m : meshes) {
    const char* reason = "";
    EXPECT_TRUE(ValidateMesh(m, &reason)) << reason;
  }
}

// The four corners fan out from the first one into 1 2 3 and 1 3 4, which makes 6 indices over 4
// vertices.
const char* kQuad =
    "# a unit quad facing +z in the file's right-handed space\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "f 1 2 3 4\n";

// Corners merge only when position, uv and normal indices all match. SlashForms names the same
// three positions in three forms, so it keeps 3 * 3 = 9 vertices, while SharedCornersAreMerged
// reduces 6 corners to 4. Negative indices count back from the latest vertex: with three read, -3
// is the first.
const std::vector<ObjCase> kCases = {
    {"QuadFannedIntoTwoTriangles", kQuad, true, 1, 4, 6},
    {"SlashForms",
     "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
     "f 1/1/1 2/2/1 3/3/1\nf 1//1 2//1 3//1\nf 1/1 2/2 3/3\n",
     true, 1, 9, 9},
    {"SharedCornersAreMerged", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n", true, 1, 4, 6},
    {"NegativeIndices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", true, 1, 3, 3},
    {"UsemtlStartsSubmeshes",
     "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nusemtl a\nf 1 2 3\nusemtl b\nf 2 4 3\nf 1 2 4\n", true, 2, 3, 3},
    {"UnknownLinesIgnored", "o thing\ns off\nmtllib x.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true, 1, 3, 3},
    {"CrLfLineEnds", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", true, 1, 3, 3},
    {"Empty", "", false, 0, 0, 0},
    {"NoFaces", "v 0 0 0\nv 1 0 0\n", false, 0, 0, 0},
    {"IndexOutOfRange", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", false, 0, 0, 0},
    {"IndexZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", false, 0, 0, 0},
    {"UvIndexOutOfRange", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2/1 3/1\n", false, 0, 0, 0},
    {"TwoCornerFace", "v 0 0 0\nv 1 0 0\nf 1 2\n", false, 0, 0, 0},
    {"BadNumber", "v 0 zero 0\n", false, 0, 0, 0},
    {"NotANumber", "v nan 0 0\n", false, 0, 0, 0},
    {"GarbageIndex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2x 3\n", false, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObjFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjReader, MirrorsIntoOurSpaceAndKeepsFrontsFacingOut) {
  const Result<std::vector<MeshData>> meshes = ParseObj(kQuad);
  ASSERT_TRUE(meshes.ok()) << meshes.error();
  const MeshData& m = meshes.value()[0];
  EXPECT_EQ(m.positions[1], (Vector3{-1, 0, 0})) << "x mirrored";
  // The file's front faces +z (towards a right-handed viewer at +z); after
  // mirroring, the computed normals and the winding agree on the same side.
  for (const Vector3& n : m.normals) EXPECT_NEAR(n.z, 1.0f, 1e-5f);
  const Vector3 a = m.positions[m.indices[0]], b = m.positions[m.indices[1]], c = m.positions[m.indices[2]];
  // Mirroring x alone would turn the file's first triangle to face -z, so the reader must also
  // reverse the corner order. This check fails if it does one without the other.
  EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), m.normals[0]), 0.0f);
}

TEST(ObjReader, FlipsVAndKeepsGivenNormals) {
  // All three corners use the same uv and normal, so the checks on element 0 do not depend on
  // vertex order. V becomes 1 - 0.2 = 0.8, and the normal's x changes sign along with the
  // positions.
  const Result<std::vector<MeshData>> parsed = ParseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.2\nvn 1 0 0\nf 1/1/1 2/1/1 3/1/1\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const std::vector<MeshData>& meshes = parsed.value();
  EXPECT_NEAR(meshes[0].uvs[0].x, 0.25f, 1e-6f);
  EXPECT_NEAR(meshes[0].uvs[0].y, 0.8f, 1e-6f);
  EXPECT_EQ(meshes[0].normals[0], (Vector3{-1, 0, 0}));
}

TEST(ObjReader, MissingFileIsAnError) {
  const Result<std::vector<MeshData>> meshes = LoadObjFile("/nonexistent/model.obj");
  ASSERT_FALSE(meshes.ok());
  EXPECT_FALSE(meshes.error().empty());
}

}  // namespace
