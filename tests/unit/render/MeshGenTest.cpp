/*
 * Runs each mesh generator through the same set of checks: vertex and triangle counts, unit
 * outward normals, winding that agrees with the normals, and texture coordinates in the unit
 * square. The table supplies a factory for each shape, so every test builds its own mesh. Further
 * tests cover the extents of the bevelled box, unusable arguments, and whether the validator
 * rejects damaged data.
 */
#include "platform/render/MeshGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace tv {
namespace {

struct MeshCase {
  std::string name;
  std::function<MeshData()> make;
  std::size_t vertices;
  std::size_t triangles;
  // Outward direction at a vertex: for closed shapes away from the centre.
  std::function<Vector3(Vector3 position)> outward;
};

// Works for convex shapes centred on the origin, where the position itself points outwards.
Vector3 FromCentre(Vector3 p) { return p; }

// The counts are spelled out from the grids. A bevelled face with n segments has 2n + 1 cells a
// side, so n = 1 gives 6 * 2 * 3 * 3 = 108 triangles. The cylinder has 17 vertices per ring for 16
// sides, as the seam is doubled, plus 2 cap centres: 70. The sphere loses one triangle per segment
// at each pole: 192 - 24 = 168.
std::vector<MeshCase> Cases() {
  return {
      {"box", [] { return MakeBox({2, 1, 3}); }, 24, 12, FromCentre},
      {"bevelled_box_1", [] { return MakeBevelledBox({2, 1, 3}, 0.1f, 1); }, std::size_t(BevelledBoxVertexCount(1)),
       6 * 2 * 3 * 3, FromCentre},
      {"bevelled_box_3", [] { return MakeBevelledBox({1, 1, 1}, 0.2f, 3); }, std::size_t(BevelledBoxVertexCount(3)),
       6 * 2 * 7 * 7, FromCentre},
      {"cylinder", [] { return MakeCylinder(0.5f, 2, 16); }, 4 * 17 + 2, 16 * 2 + 16 * 2, FromCentre},
      {"plane", [] { return MakePlane(4, 2, 3, 2); }, 4 * 3, 3 * 2 * 2, [](Vector3) { return Vector3::Up(); }},
      {"quad", [] { return MakeQuad(2, 1); }, 4, 2, [](Vector3) { return Vector3::Back(); }},
      {"sphere", [] { return MakeSphere(1.5f, 8, 12); }, 9 * 13, 12 * 2 * 8 - 2 * 12, FromCentre},
  };
}

class MeshGenTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshGenTest, CountsMatch) {
  const MeshCase& c = GetParam();
  const MeshData m = c.make();
  EXPECT_EQ(m.positions.size(), c.vertices);
  EXPECT_EQ(m.indices.size(), c.triangles * 3);
  const char* reason = "";
  EXPECT_TRUE(ValidateMesh(m, &reason)) << reason;
}

TEST_P(MeshGenTest, NormalsAreUnitAndOutward) {
  const MeshCase& c = GetParam();
  const MeshData m = c.make();
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    EXPECT_NEAR(m.normals[i].Magnitude(), 1.0f, 1e-4f) << "vertex " << i;
    // Only the sign is tested, since a flat face's normal is not parallel to the direction from
    // the centre.
    EXPECT_GT(Vector3::Dot(m.normals[i], c.outward(m.positions[i])), 0.0f) << "vertex " << i;
  }
}

TEST_P(MeshGenTest, WindingFollowsNormals) {
  const MeshData m = GetParam().make();
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // The cross product of two edges must lie on the same side as the summed vertex normals. A
    // triangle without area gives 0 and fails too.
    const Vector3 geometric = Vector3::Cross(b - a, c - a);
    const Vector3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    EXPECT_GT(Vector3::Dot(geometric, n), 0.0f) << "triangle " << t / 3;
  }
}

TEST_P(MeshGenTest, UvsInUnitSquare) {
  const MeshData m = GetParam().make();
  for (const Vector2& uv : m.uvs) {
    EXPECT_GE(uv.x, -1e-5f);
    EXPECT_LE(uv.x, 1 + 1e-5f);
    EXPECT_GE(uv.y, -1e-5f);
    EXPECT_LE(uv.y, 1 + 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshGenTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(MeshGen, BevelledBoxKeepsItsExtents) {
  const MeshData m = MakeBevelledBox({2, 1, 3}, 0.25f, 2);
  const BoundingSphere s = ComputeBounds(m);
  float maxX = 0, maxY = 0, maxZ = 0;
  for (const Vector3& p : m.positions) {
    maxX = std::max(maxX, std::fabs(p.x));
    maxY = std::max(maxY, std::fabs(p.y));
    maxZ = std::max(maxZ, std::fabs(p.z));
  }
  // Sizes are full lengths, so the extents are their halves; the bevel must cut into the box, not
  // add to it.
  EXPECT_NEAR(maxX, 1.0f, 1e-5f);
  EXPECT_NEAR(maxY, 0.5f, 1e-5f);
  EXPECT_NEAR(maxZ, 1.5f, 1e-5f);
  EXPECT_NEAR(s.center.Magnitude(), 0.0f, 1e-5f);
  // Rounded corners sit inside the sharp box's corner distance.
  EXPECT_LT(s.radius, std::sqrt(1.0f + 0.25f + 2.25f));
}

TEST(MeshGen, BadSizesAndCountsStaySafe) {
  // Zero, negative and NaN sizes must still give a valid mesh. The 1000 segments are cut to 16, as
  // the vertex count below shows.
  const MeshData tiny = MakeBevelledBox({0, -1, NAN}, NAN, 1000);
  EXPECT_TRUE(ValidateMesh(tiny));
  EXPECT_EQ(tiny.positions.size(), std::size_t(BevelledBoxVertexCount(16)));
  EXPECT_TRUE(ValidateMesh(MakeSphere(-1, 0, 0)));
  EXPECT_TRUE(ValidateMesh(MakeCylinder(0, 0, 1)));
  EXPECT_TRUE(ValidateMesh(MakePlane(1, 1, 0, 100000)));
}

TEST(MeshGen, ValidateRejectsBrokenData) {
  struct Case {
    const char* name;
    std::function<void(MeshData&)> breakIt;
  };
  const std::vector<Case> cases = {
      {"index out of range", [](MeshData& m) { m.indices[0] = 999; }},
      {"partial triangle", [](MeshData& m) { m.indices.pop_back(); }},
      {"missing normals", [](MeshData& m) { m.normals.pop_back(); }},
      {"colour count", [](MeshData& m) { m.colors.resize(1); }},
      {"nan position", [](MeshData& m) { m.positions[1].y = NAN; }},
      {"empty", [](MeshData& m) { m = MeshData{}; }},
  };
  for (const Case& c : cases) {
    // Every case damages a fresh valid quad, so its one change is the only reason for rejection.
    // With 4 vertices, index 999 is out of range.
    MeshData m = MakeQuad(1, 1);
    c.breakIt(m);
    EXPECT_FALSE(ValidateMesh(m)) << c.name;
  }
}

}  // namespace
}  // namespace tv
