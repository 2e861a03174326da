#pragma once
// Rotation quaternion (x, y, z, w), w = real part; identity by default.
//
// Conventions (LEFT-HANDED, +x right, +y up, +z forward, angles in degrees):
// - AngleAxis(deg, axis) is the usual (axis * sin(deg/2), cos(deg/2)); seen
//   along +axis from behind, positive angles turn CLOCKWISE (left-hand rule):
//     AngleAxis(90, Up)      * Forward = Right   (yaw right)
//     AngleAxis(90, Right)   * Forward = Down    (pitch down)
//     AngleAxis(90, Forward) * Right   = Up      (roll)
// - a * b applies b first, then a. q * v rotates v.
// - Euler(x, y, z) applies z (roll about Forward) first, then x (pitch about
//   Right), then y (yaw about Up):
//     Euler(x, y, z) = AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward)
//   so Euler(90,0,0)*Forward = Down, Euler(0,90,0)*Forward = Right,
//   Euler(0,0,90)*Right = Up.
// - EulerAngles() returns each component in [0, 360). Pitch comes back in
//   [0, 90] or [270, 360) (i.e. -90..90); at the poles (pitch = +-90 deg) yaw
//   and roll are not separable and roll is reported as 0.
// - == is approximate and compares ROTATIONS: |Dot(a, b)| > 1 - 1e-6, so q and
//   -q (the same rotation) compare equal. Compare components yourself for exact.
#include <cmath>

#include "platform/math/Scalar.h"
#include "platform/math/Vector.h"

namespace tv {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Hamilton product: applies b, then a.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q is assumed unit length).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
  // Component-wise negation: -q is the same rotation as q.
  friend constexpr Quaternion operator-(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

  friend bool operator==(Quaternion a, Quaternion b) { return std::fabs(Dot(a, b)) > 1.0f - 1e-6f; }
  friend bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

  // See the conventions above. Angles in degrees.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  Vector3 EulerAngles() const;

  // Rotation of angleDeg about axis (normalised here; zero axis gives identity).
  static Quaternion AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float h = angleDeg * DEG2RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Angle in [0, 180] degrees and unit axis (the shorter way round);
  // identity gives angle 0 and axis Right.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;

  // Rotation mapping +z to forward and +y as close as possible to up.
  // Zero forward gives identity. If forward is parallel to up, world Up is
  // tried, and if forward is vertical, Right is kept as the right vector
  // (so LookRotation(Up) = Euler(-90, 0, 0), LookRotation(Down) = Euler(90, 0, 0)).
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest rotation taking direction from to direction to. Opposite vectors
  // turn 180 degrees about Cross(from, Up) (or Cross(from, Right) if from is
  // vertical). A zero vector gives identity.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }
  // Inverse rotation (conjugate / norm^2); zero quaternion gives identity.
  Quaternion Inverse() const {
    float n = Dot(*this, *this);
    if (!(n > 0.0f)) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
  }
  static Quaternion Inverse(Quaternion q) { return q.Inverse(); }
  // Unit length; zero quaternion gives identity.
  Quaternion Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (!(n > 0.0f)) return Identity();
    return {x / n, y / n, z / n, w / n};
  }
  static Quaternion Normalize(Quaternion q) { return q.Normalized(); }
  void Normalize() { *this = Normalized(); }

  // Angle in degrees [0, 180] between the two rotations (unit quaternions).
  static float Angle(Quaternion a, Quaternion b);

  // Normalised lerp along the shortest path (b is negated when Dot(a, b) < 0).
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  // Spherical lerp along the shortest path; nearly equal rotations use nlerp.
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }
  // Rotates from towards to by at most maxDegrees (never overshoots).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
};

}  // namespace tv
