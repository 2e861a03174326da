/*
 * Converts rotations between quaternions, Euler angles, angle-axis pairs and direction vectors,
 * then measures and blends them. LookRotation builds three perpendicular axes and hands them to
 * FromBasis, while FromToRotation works straight from dot and cross products. RotateTowards turns
 * the result of Angle into a fraction for SlerpUnclamped, which passes nearly equal inputs on to
 * LerpUnclamped. The two blends use their inputs as given, so callers should supply unit
 * quaternions.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace tv {

namespace {

// Quaternion of the rotation matrix with columns r, u, f (Shepperd's method).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  const float m00 = r.x, m10 = r.y, m20 = r.z;
  const float m01 = u.x, m11 = u.y, m21 = u.z;
  const float m02 = f.x, m12 = f.y, m22 = f.z;
  // Each branch solves first for a component that is not small, because s is four times its
  // magnitude and divides the others. Identity has trace 3, so s = 4 and w = 1.
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

// A unit vector perpendicular to unit vector a: Cross(a, Up), or Cross(a, Right)
// when a is (nearly) parallel to Up.
Vector3 StablePerpendicularAxis(Vector3 a) {
  Vector3 axis = Vector3::Cross(a, Vector3::Up());
  if (axis.SqrMagnitude() < 1e-8f) axis = Vector3::Cross(a, Vector3::Right());
  return axis.Normalized();
}

float WrapDegrees360(double deg) {
  // fmod keeps the sign, so -90 stays -90 and then becomes 270. A tiny negative such as -1e-10
  // rounds to 360 as a float, hence the second check below.
  double v = std::fmod(deg, 360.0);
  if (v < 0.0) v += 360.0;
  float f = static_cast<float>(v);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into +0
  return f;
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  const float hx = x * DEG2RAD * 0.5f, hy = y * DEG2RAD * 0.5f, hz = z * DEG2RAD * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
  // R = Ry(y) * Rx(x) * Rz(z):
  //   R02 = sy cx, R22 = cy cx, R12 = -sx, R10 = cx sz, R11 = cx cz,
  //   with z = 0: R00 = cy, R20 = -sy.
  Quaternion q = Normalized();
  const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  const double r02 = 2.0 * (qx * qz + qw * qy);
  const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double r12 = 2.0 * (qy * qz - qw * qx);
  const double r10 = 2.0 * (qx * qy + qw * qz);
  const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double r20 = 2.0 * (qx * qz - qw * qy);
  // The root is never negative, so pitch stays within -90..90 and steeper input comes back as an
  // equivalent triple: Euler(100, 0, 0) reads as (80, 180, 180).
  const double cx = std::hypot(r02, r22);
  const double toDeg = 180.0 / 3.14159265358979323846;
  double ex = std::atan2(-r12, cx);
  double ey, ez;
  if (cx < 5e-4) {
    // Gimbal pole (pitch +-90): yaw and roll share one axis; report roll 0.
    ey = std::atan2(-r20, r00);
    ez = 0.0;
  } else {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  }
  return {WrapDegrees360(ex * toDeg), WrapDegrees360(ey * toDeg), WrapDegrees360(ez * toDeg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalized();
  // q and -q are the same rotation; choosing w >= 0 keeps the angle at or below 180.
  if (q.w < 0.0f) q = -q;
  Vector3 v{q.x, q.y, q.z};
  float s = v.Magnitude();
  if (s < 1e-7f) {
    angleDeg = 0.0f;
    axis = Vector3::Right();
    return;
  }
  angleDeg = 2.0f * std::atan2(s, q.w) * RAD2DEG;
  axis = v / s;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  constexpr float kParallel = 1e-6f;
  Vector3 r = Vector3::Cross(up.Normalized(), f);
  // The squared length is the squared sine of the angle between the vectors, so 1e-6 means within
  // about 0.06 degrees. A zero up also lands here.
  if (r.SqrMagnitude() < kParallel) r = Vector3::Cross(Vector3::Up(), f);
  if (r.SqrMagnitude() < kParallel) r = Vector3::ProjectOnPlane(Vector3::Right(), f);
  r = r.Normalized();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized();
  Vector3 b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  float d = Vector3::Dot(a, b);
  Vector3 c = Vector3::Cross(a, b);
  // For opposite vectors both the cross product and 1 + d vanish, leaving nothing to normalise, so
  // a half turn (w = 0) is built directly.
  if (d < 0.0f && c.SqrMagnitude() < 1e-12f) {
    Vector3 axis = StablePerpendicularAxis(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // (Cross, 1 + Dot) is the half-angle quaternion scaled by 2cos(half angle). Forward to Right
  // gives (0, 1, 0, 1), which normalises to 90 degrees about Up.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  Quaternion r = a.Normalized().Conjugate() * b.Normalized();
  float s = Vector3{r.x, r.y, r.z}.Magnitude();
  // fabs makes q and -q measure alike, and atan2 stays accurate for tiny angles where acos would
  // not.
  return 2.0f * std::atan2(s, std::fabs(r.w)) * RAD2DEG;
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = -b;
  Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
  return r.Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  // Below roughly 3.6 degrees of rotation sin(theta) gets too small to divide by reliably.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  return r.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. The zero test above keeps this division
  // valid.
  float t = maxDegrees / angle;
  if (t >= 1.0f) return to;
  return SlerpUnclamped(from, to, t);
}

}  // namespace tv
