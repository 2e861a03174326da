/*
 * Builds frustums from a projection and a camera pose, then checks which spheres they keep and how
 * their planes are scaled and oriented. The table uses the unmoved camera; separate tests cover a
 * moved and turned camera, a matrix without usable planes, and the scale helper.
 */
#include "platform/render/Frustum.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Camera at the origin looking down +z, 90 degree vertical fov, square aspect,
// near 1, far 100: the side planes are the 45 degree diagonals.
Frustum TestFrustum(Vector3 eye = {}, Quaternion rot = Quaternion::Identity()) {
  // The view must be on the right: points go to camera space first and are projected after that.
  const Matrix4 vp = Matrix4::Perspective(90, 1, 1, 100) * Matrix4::ViewFromPose(eye, rot);
  return Frustum::FromMatrix(vp);
}

struct SphereCase {
  const char* name;
  Vector3 center;
  float radius;
  bool visible;
};

class FrustumCull : public ::testing::TestWithParam<SphereCase> {};

TEST_P(FrustumCull, Sphere) {
  const SphereCase& c = GetParam();
  EXPECT_EQ(TestFrustum().IntersectsSphere(c.center, c.radius), c.visible) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrustumCull,
                         ::testing::Values(SphereCase{"ahead", {0, 0, 10}, 1, true},
                                           SphereCase{"behind", {0, 0, -5}, 1, false},
                                           SphereCase{"behind but touching near", {0, 0, 0.5f}, 0.6f, true},
                                           SphereCase{"left outside", {-20, 0, 10}, 1, false},
                                           SphereCase{"left straddling", {-10.5f, 0, 10}, 1, true},
                                           SphereCase{"above outside", {0, 12, 10}, 1, false},
                                           SphereCase{"below straddling", {0, -10.5f, 10}, 1, true},
                                           SphereCase{"beyond far", {0, 0, 102}, 1, false},
                                           SphereCase{"crossing far", {0, 0, 100.5f}, 1, true},
                                           SphereCase{"huge around camera", {0, 0, 0}, 500, true}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(Frustum, PlanesAreUnitAndPointInwards) {
  const Frustum f = TestFrustum();
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(f.GetPlane(i).normal.Magnitude(), 1.0f, 1e-5f);
    // The point (0, 0, 10) is inside the volume, so a plane facing outwards would give a negative
    // distance here.
    EXPECT_GT(f.GetPlane(i).Distance({0, 0, 10}), 0.0f) << "plane " << i;
  }
  // Distances are in world units because the normals are unit length: 3 - 1 = 2 from near, 100 -
  // 90 = 10 from far.
  EXPECT_NEAR(f.GetPlane(Frustum::NEAR_PLANE).Distance({0, 0, 3}), 2.0f, 1e-3f);
  EXPECT_NEAR(f.GetPlane(Frustum::FAR_PLANE).Distance({0, 0, 90}), 10.0f, 1e-2f);
}

TEST(Frustum, FollowsTheCameraPose) {
  // Turned 90 degrees to the right, the camera looks down +x.
  const Frustum f = TestFrustum({5, 0, 0}, Quaternion::Euler(0, 90, 0));
  // The eye is at x = 5, so this sphere is 10 ahead; the next is off to the side and the last is
  // behind.
  EXPECT_TRUE(f.IntersectsSphere({15, 0, 0}, 1));
  EXPECT_FALSE(f.IntersectsSphere({5, 0, 10}, 1));
  EXPECT_FALSE(f.IntersectsSphere({-5, 0, 0}, 1));
}

TEST(Frustum, DegenerateMatrixCullsNothing) {
  const Frustum f = Frustum::FromMatrix(Matrix4::Zero());
  // A broken camera matrix must err towards drawing, since culling everything would leave an empty
  // picture.
  EXPECT_TRUE(f.IntersectsSphere({1000, -3, 7}, 0.1f));
}

TEST(Frustum, MaxAxisScale) {
  // Neither the rotation nor the translation may leak into the result; only the largest of the
  // three scales counts.
  EXPECT_FLOAT_EQ(MaxAxisScale(Matrix4::TRS({1, 2, 3}, Quaternion::Euler(30, 40, 50), {0.5f, 3, 2})), 3.0f);
  EXPECT_FLOAT_EQ(MaxAxisScale(Matrix4::Identity()), 1.0f);
}

}  // namespace
}  // namespace tv
