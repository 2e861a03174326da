/*
 * Computes determinants and inverses, the two projections and the camera view matrix. Determinant
 * and Inverse share one cofactor routine, while ViewFromPose inverts a pose directly from its
 * rotation and position, with no general inverse. The projections start from an all-zero matrix
 * and set only the entries they need.
 */
#include "platform/math/Matrix4.h"

#include <cmath>

namespace tv {

namespace {

// Cofactor expansion (layout-agnostic: inv(M^T) = inv(M)^T). Returns det.
float Adjugate(const float* m, float* inv) {
  // Each entry is a signed 3x3 minor stored already transposed, so dividing the whole array by the
  // determinant gives the inverse. The output must not overlap m, which is read until the end.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along m[0] to m[3], reusing the four cofactors already computed for them.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

float Matrix4::Determinant() const {
  float adj[16];
  return Adjugate(m, adj);
}

Matrix4 Matrix4::Inverse() const {
  Matrix4 r;
  float det = Adjugate(m, r.m);
  // The zero test is exact, so a nearly singular matrix is still inverted and may give very large
  // entries. An overflowed or NaN determinant returns Zero() as well.
  if (det == 0.0f || !std::isfinite(det)) return Zero();
  float inv = 1.0f / det;
  // For a uniform scale of 2 the determinant is 8 and the first cofactor 4, so the entry becomes 4
  // * 0.125 = 0.5.
  for (float& v : r.m) v *= inv;
  return r;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // f shrinks as the view widens: 90 degrees gives tan(45) = 1 and f = 1. A zero aspect or equal
  // near and far planes would divide by zero below.
  const float f = 1.0f / std::tan(fovYDeg * DEG2RAD * 0.5f);
  Matrix4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  // With near 1 and far 3 the two z terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3
  // / 3 = 1.
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r(3, 2) = 1.0f;
  return r;
}

Matrix4 Matrix4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4 r;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  // The offset centres the box: for left 0 and right 800 the scale is 0.0025 and the offset -1, so
  // x = 0 maps to -1 and x = 800 to 1.
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  r(3, 3) = 1.0f;
  return r;
}

Matrix4 Matrix4::ViewFromPose(Vector3 pos, Quaternion rot) {
  // The conjugate equals the inverse only for a unit quaternion, and Rotate expects unit length
  // too, so normalizing comes first.
  Quaternion inv = rot.Normalized().Conjugate();
  Matrix4 r = Rotate(inv);
  // The negated position must be rotated as well, so that pos itself maps to the origin. A camera
  // at (0, 0, -10) with no rotation gives t = (0, 0, 10), placing the world origin 10 units ahead.
  Vector3 t = inv * (-pos);
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

}  // namespace tv
