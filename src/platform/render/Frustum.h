#pragma once
// View frustum as six planes taken from a projection * view matrix (GL clip
// convention, -w <= x, y, z <= w). Plane normals point inwards and are unit
// length, so the signed distance of a point is Dot(normal, p) + d.
#include <array>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector.h"

namespace tv {

struct Plane {
  Vector3 normal;
  float d = 0;
  float Distance(Vector3 p) const { return Vector3::Dot(normal, p) + d; }
};

class Frustum {
 public:
  enum Side { LEFT, RIGHT, BOTTOM, TOP, NEAR_PLANE, FAR_PLANE };

  Frustum() = default;
  // viewProjection = projection * view; spheres are then tested in world space.
  static Frustum FromMatrix(const Matrix4& viewProjection);

  // True when the sphere is at least partly inside (conservative: a sphere
  // near a frustum corner may be reported visible although it is not).
  bool IntersectsSphere(Vector3 center, float radius) const;

  const Plane& GetPlane(int side) const { return _planes[std::size_t(side)]; }

 private:
  std::array<Plane, 6> _planes{};
};

// Radius scale of a model matrix: the longest of its three axis columns.
float MaxAxisScale(const Matrix4& model);

}  // namespace tv
