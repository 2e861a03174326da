/*
 * Checks how Matrix4 is stored, built, applied and inverted, and the camera matrices made from it.
 * The expected values fix the conventions: column-major storage, column vectors, +z as forward in
 * view space and depth from -1 at the near plane to 1 at the far plane. FromRows lets the inverse
 * tests give matrices row by row, and Near3 and NearMatrix absorb rounding.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/Matrix4.h"

using namespace tv;
using tvtest::Near3;
using tvtest::NearMatrix;

namespace {
// Builds a matrix from rows as written on paper.
Matrix4 FromRows(const float (&r)[4][4]) {
  // Writing through m(row, col) keeps paper order apart from storage order; copying the 16 floats
  // straight into m would give the transpose.
  Matrix4 m;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) m(row, col) = r[row][col];
  return m;
}
}  // namespace

TEST(Matrix4, ColumnMajorLayout) {
  Matrix4 t = Matrix4::Translate({1, 2, 3});
  // Translation is column 3, stored from index 3 * 4 = 12. Transposing moves its x to row 3,
  // column 0, which is m[3].
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t(0, 3), 1.0f);
  EXPECT_EQ(t.GetColumn(3).w, 1.0f);
  EXPECT_EQ(t.GetRow(0).w, 1.0f);
  EXPECT_EQ(Matrix4::Identity().Transpose(), Matrix4::Identity());
  EXPECT_EQ(t.Transpose().m[3], 1.0f);
  // A default matrix is all zeros, not the identity.
  EXPECT_EQ(Matrix4{}, Matrix4::Zero());
}

TEST(Matrix4, TRSTable) {
  // pos (1,2,3), yaw 90 (forward -> right, right -> back), uniform scale 2.
  const Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  struct Case { Vector3 in, point, vector; };
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
      {{0, 0, 1}, {3, 2, 3}, {2, 0, 0}},
      {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}},
      {{0, 1, 0}, {1, 4, 3}, {0, 2, 0}},
  };
  // For (0,0,1) the scale gives (0,0,2), the yaw turns it to (2,0,0) and the translation makes it
  // (3,2,3). MultiplyVector leaves out the translation, and both point forms agree because w stays
  // 1 here.
  for (const Case& c : cases) {
    EXPECT_TRUE(Near3(m.MultiplyPoint(c.in), c.point)) << c.in;
    EXPECT_TRUE(Near3(m.MultiplyPoint3x4(c.in), c.point)) << c.in;
    EXPECT_TRUE(Near3(m.MultiplyVector(c.in), c.vector)) << c.in;
  }
  EXPECT_TRUE(Near3(m.GetPosition(), {1, 2, 3}));
  // Non-uniform scale is applied before the rotation.
  const Matrix4 ns = Matrix4::TRS({}, Quaternion::Euler(0, 90, 0), {1, 1, 3});
  // Scaled to (0,0,3), then turned onto +x. In the other order the vector would already lie on x
  // when z is scaled, giving (1,0,0).
  EXPECT_TRUE(Near3(ns.MultiplyVector({0, 0, 1}), {3, 0, 0}));
  EXPECT_TRUE(NearMatrix(Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2}),
                         Matrix4::Translate({1, 2, 3}) * Matrix4::Rotate(Quaternion::Euler(0, 90, 0)) *
                             Matrix4::Scale({2, 2, 2})));
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(Near3(Matrix4::Rotate(q).MultiplyVector({1, 2, 3}), q * Vector3{1, 2, 3}));
}

TEST(Matrix4, InverseHandComputed) {
  const float diag[4][4] = {{2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}, {0, 0, 0, 1}};
  const float diagInv[4][4] = {{0.5f, 0, 0, -0.5f}, {0, 0.25f, 0, -0.5f}, {0, 0, 0.125f, -0.375f}, {0, 0, 0, 1}};
  // The first row maps x to 2x + 1, so its inverse is 0.5x - 0.5; likewise the z offset becomes
  // -3/8 = -0.375.
  EXPECT_TRUE(NearMatrix(FromRows(diag).Inverse(), FromRows(diagInv)));
  // Block matrix: [[1,2],[3,4]]^-1 = [[-2,1],[1.5,-0.5]], [[1,1],[1,2]]^-1 = [[2,-1],[-1,1]].
  const float block[4][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 2}};
  const float blockInv[4][4] = {{-2, 1, 0, 0}, {1.5f, -0.5f, 0, 0}, {0, 0, 2, -1}, {0, 0, -1, 1}};
  EXPECT_TRUE(NearMatrix(FromRows(block).Inverse(), FromRows(blockInv)));
  // The determinant is the product of the blocks: (4 - 6) * (2 - 1) = -2.
  EXPECT_FLOAT_EQ(FromRows(block).Determinant(), -2.0f);
  // The second row is twice the first, so no inverse exists and the zero matrix is the expected
  // answer.
  const float singular[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(FromRows(singular).Inverse(), Matrix4::Zero());
}

TEST(Matrix4, InverseOfTRSAndDense) {
  const Matrix4 m = Matrix4::TRS({4, -2, 7}, Quaternion::Euler(30, 45, 60), {2, 3, 0.5f});
  EXPECT_TRUE(NearMatrix(m * m.Inverse(), Matrix4::Identity()));
  EXPECT_TRUE(NearMatrix(Matrix4::Inverse(m) * m, Matrix4::Identity()));
  EXPECT_TRUE(Near3(m.Inverse().MultiplyPoint(m.MultiplyPoint({1, 2, 3})), {1, 2, 3}, 1e-4f));
  // The bottom row is not 0, 0, 0, 1, so a shortcut for affine matrices would fail here.
  const float dense[4][4] = {{3, 1, 4, 1}, {5, 9, 2, 6}, {5, 3, 5, 8}, {9, 7, 9, 3}};
  const Matrix4 d = FromRows(dense);
  EXPECT_TRUE(NearMatrix(d * d.Inverse(), Matrix4::Identity(), 1e-5f));
}

TEST(Matrix4, PerspectiveMapsNearFarToMinusOnePlusOne) {
  // fov 90 (f = 1), aspect 2, near 1, far 101.
  const Matrix4 p = Matrix4::Perspective(90, 2, 1, 101);
  struct Case { Vector3 view, ndc; };
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, -1}},
      {{0, 0, 101}, {0, 0, 1}},
      {{2, 1, 1}, {1, 1, -1}},      // top-right corner of the near plane
      {{-202, -101, 101}, {-1, -1, 1}},  // bottom-left corner of the far plane
      // z = 2: x = 1 * (1/2) / 2, y = 0.5 * 1 / 2, z_clip = 2 * 102/100 - 202/100 = 0.02, w = 2.
      {{1, 0.5f, 2}, {0.25f, 0.25f, 0.01f}},
  };
  // With f = 1 the half height seen equals the depth and the half width is twice that, hence the
  // corner at 202 by 101 for depth 101.
  for (const Case& c : cases) EXPECT_TRUE(Near3(p.MultiplyPoint(c.view), c.ndc, 1e-5f)) << c.view;
  Vector4 clip = p * Vector4{0, 0, 5, 1};
  EXPECT_FLOAT_EQ(clip.w, 5.0f) << "clip w = view depth";
  // Point behind the camera lands outside (w < 0).
  EXPECT_LT((p * Vector4{0, 0, -1, 1}).w, 0.0f);
}

TEST(Matrix4, OrthographicMapsTheBox) {
  const Matrix4 o = Matrix4::Orthographic(-2, 2, -1, 1, 0.5f, 10.5f);
  EXPECT_TRUE(Near3(o.MultiplyPoint({-2, -1, 0.5f}), {-1, -1, -1}));
  EXPECT_TRUE(Near3(o.MultiplyPoint({2, 1, 10.5f}), {1, 1, 1}));
  EXPECT_TRUE(Near3(o.MultiplyPoint({0, 0, 5.5f}), {0, 0, 0}));
  const Matrix4 off = Matrix4::Orthographic(0, 800, 0, 600, 0, 1);
  // The box need not be centred: y = 150 of 600 gives 2 * 0.25 - 1 = -0.5.
  EXPECT_TRUE(Near3(off.MultiplyPoint({400, 150, 0.75f}), {0, -0.5f, 0.5f}));
}

TEST(Matrix4, ViewFromPose) {
  const Matrix4 v = Matrix4::ViewFromPose({0, 0, -5}, Quaternion::Identity());
  // The camera stands 5 behind the origin, so the origin has positive depth 5.
  EXPECT_TRUE(Near3(v.MultiplyPoint({0, 0, 0}), {0, 0, 5}));
  // Camera at (1,0,0) looking along +x: its right is world back.
  const Quaternion look = Quaternion::Euler(0, 90, 0);
  const Matrix4 v2 = Matrix4::ViewFromPose({1, 0, 0}, look);
  // Relative to the camera the point is (2,0,0), straight along its view, so only depth remains.
  EXPECT_TRUE(Near3(v2.MultiplyPoint({3, 0, 0}), {0, 0, 2}));
  EXPECT_TRUE(Near3(v2.MultiplyPoint({1, 0, -1}), {1, 0, 0}));
  EXPECT_TRUE(Near3(v2.MultiplyPoint({1, 4, 0}), {0, 4, 0}));
  // The view matrix undoes the camera's pose, taken with unit scale.
  EXPECT_TRUE(NearMatrix(v2, Matrix4::TRS({1, 0, 0}, look, Vector3::One()).Inverse()));
  EXPECT_TRUE(NearMatrix(Matrix4::LookAtView({1, 0, 0}, look), v2));
  // This overload takes a point to look at; only its direction from the eye counts, so 8 units
  // along +x gives the same view.
  EXPECT_TRUE(NearMatrix(Matrix4::LookAtView({1, 0, 0}, Vector3{9, 0, 0}), v2));
  // Full pipeline: a point 10 ahead of the camera lands at the screen centre.
  const Matrix4 vp = Matrix4::Perspective(60, 16.0f / 9.0f, 0.1f, 100) * v2;
  // MultiplyPoint divides by w, so the result can be compared with the -1 to 1 range directly.
  Vector3 ndc = vp.MultiplyPoint({11, 0, 0});
  EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ndc.y, 0.0f, 1e-5f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
}
