/*
 * Builds six unit-normal planes from a view-projection matrix and rejects spheres lying wholly
 * outside any one of them.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace tv {

Frustum Frustum::FromMatrix(const Matrix4& vp) {
  // Gribb/Hartmann: each plane is row 3 +- row k of the clip matrix.
  const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
  const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    const Vector3 n = raw[i].XYZ();
    const float len = n.Magnitude();
    Plane& p = f._planes[std::size_t(i)];
    if (len > 0) {
      p.normal = n / len;
      // Dividing w by the same length keeps distances in the units of the sphere's radius.
      p.d = raw[i].w / len;
    } else {
      // A degenerate matrix culls nothing rather than everything.
      p.normal = Vector3::Zero();
      p.d = 1.0f;
    }
  }
  return f;
}

// A sphere near a corner can pass while outside, but one that touches the frustum is not rejected.
bool Frustum::IntersectsSphere(Vector3 center, float radius) const {
  for (const Plane& p : _planes) {
    if (p.Distance(center) < -radius) return false;
  }
  return true;
}

// A column's length is that axis's scale, whatever the rotation.
float MaxAxisScale(const Matrix4& model) {
  const float sx = model.GetColumn(0).XYZ().Magnitude();
  const float sy = model.GetColumn(1).XYZ().Magnitude();
  const float sz = model.GetColumn(2).XYZ().Magnitude();
  return std::max({sx, sy, sz});
}

}  // namespace tv
