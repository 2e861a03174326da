/*
 * Gives the math tests readable output for vectors, quaternions and colours, and comparisons that
 * return an AssertionResult carrying the values that differ. The stream operators sit in namespace
 * tv with their types, so argument-dependent lookup finds them when gtest prints a value or a test
 * streams one.
 */
#pragma once
// Tolerance helpers shared by the math tests.
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace tv {
inline std::ostream& operator<<(std::ostream& o, Vector2 v) { return o << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& o, Vector2i v) { return o << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& o, Vector3 v) {
  return o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& o, Quaternion q) {
  return o << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& o, Color c) {
  return o << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace tv

namespace tvtest {

inline ::testing::AssertionResult Near3(tv::Vector3 actual, tv::Vector3 expected, float tol = 1e-5f) {
  // The tolerance is absolute and applies to each component. A NaN makes its comparison false and
  // so ends in the failure below.
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected << " (tol " << tol << ")";
}

// Same rotation (q or -q), within tolDeg degrees.
inline ::testing::AssertionResult SameRotation(tv::Quaternion actual, tv::Quaternion expected,
                                               float tolDeg = 1e-3f) {
  float angle = tv::Quaternion::Angle(actual, expected);
  // Written as <= so that a NaN angle counts as a failure.
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected << ", " << angle
                                       << " deg apart";
}

// Alpha is compared like the other channels.
inline ::testing::AssertionResult NearColor(tv::Color a, tv::Color e, float tol = 1e-6f) {
  if (std::fabs(a.r - e.r) <= tol && std::fabs(a.g - e.g) <= tol && std::fabs(a.b - e.b) <= tol &&
      std::fabs(a.a - e.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << a << ", expected " << e;
}

inline ::testing::AssertionResult NearMatrix(const tv::Matrix4& a, const tv::Matrix4& e, float tol = 1e-5f) {
  // Reports the first bad element only. The index follows column-major storage, so m[12] is row 0,
  // column 3. Negating <= instead of using > makes a NaN element a mismatch.
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(a.m[i] - e.m[i]) <= tol))
      return ::testing::AssertionFailure() << "m[" << i << "] = " << a.m[i] << ", expected " << e.m[i];
  return ::testing::AssertionSuccess();
}

// Difference of two angles in degrees on the circle, in [0, 180].
inline float CircularDiff(float a, float b) { return std::fabs(tv::DeltaAngle(a, b)); }

// Square root of one half, which is the sine and cosine of 45 degrees and so the non-zero parts of
// a quaternion for a 90 degree turn about an axis.
inline constexpr float kRootHalf = 0.70710678f;

}  // namespace tvtest
