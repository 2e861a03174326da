/*
 * Defines the integer and float vector types used as plain values, with arithmetic, lengths,
 * angles, projection and interpolation. Operators and static helpers return new values, while
 * compound assignments and Normalize change the object in place. Most length-based helpers go
 * through SqrMagnitude and Magnitude, and the clamped Lerp and Slerp forms limit t before calling
 * their Unclamped partners. Vector3::SlerpUnclamped is defined after the structs, and a std::hash
 * specialisation at the end lets Vector2i key unordered containers.
 */
#pragma once
// Plain vector value types.
//
// Coordinate system (whole engine): LEFT-HANDED, +x right, +y up, +z forward.
// Cross() uses the usual component formula, so Cross(Right, Up) = Forward and
// Cross(Up, Forward) = Right. Angles at the API are in degrees.
// == and != are exact; use Approximately()/Distance() for tolerance.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/math/Scalar.h"

namespace tv {

// Integer grid coordinate: x = column, y = row.
struct Vector2i {
  int x = 0, y = 0;

  // In C++20 a defaulted == also provides !=, so none is declared here or in the float types
  // below.
  friend constexpr bool operator==(Vector2i a, Vector2i b) = default;
  // Components are plain ints, so callers must keep results within int range; signed overflow is
  // undefined.
  friend constexpr Vector2i operator+(Vector2i a, Vector2i b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2i operator-(Vector2i a, Vector2i b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2i operator-(Vector2i a) { return {-a.x, -a.y}; }
  friend constexpr Vector2i operator*(Vector2i a, int s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2i operator*(int s, Vector2i a) { return {a.x * s, a.y * s}; }
  constexpr Vector2i& operator+=(Vector2i o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2i& operator-=(Vector2i o) { x -= o.x; y -= o.y; return *this; }
  // Row-major ordering (y, then x), so it can key std::map / std::set.
  friend constexpr bool operator<(Vector2i a, Vector2i b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};

// Two floats that default to zero. Here Up is +y, whereas y in Vector2i counts rows.
struct Vector2 {
  float x = 0, y = 0;

  // No bounds check: 0 selects x and any other index selects y, so pass only 0 or 1.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  // Does not guard against s = 0, which gives infinities or NaN; the helpers below test the length
  // before they divide by it.
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

  // Avoids the square root, so it suits comparisons, provided the limit is squared too: a length
  // limit of 0.01 becomes 1e-4.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector; a zero (or underflowing) vector stays zero.
  Vector2 Normalized() const {
    float m = Magnitude();
    // The test is also false for a NaN length, so that case yields the zero vector as well. A
    // vector such as (1e-23, 0) counts as zero because its square underflows.
    return m > 0.0f ? Vector2{x / m, y / m} : Vector2{};
  }
  void Normalize() { *this = Normalized(); }

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Down() { return {0, -1}; }
  static constexpr Vector2 Left() { return {-1, 0}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // t is not limited, so values outside [0, 1] extrapolate: from 0 to 10 with t = 1.5 gives 15.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    Vector2 d = target - current;
    float m = d.Magnitude();
    // Returning target itself makes the last step land exactly, so an == test against target
    // succeeds. The m == 0 check still matters for a negative maxDistance, where the first test
    // fails and d / m would be NaN.
    if (m <= maxDistance || m == 0.0f) return target;
    // d / m is the unit direction. From (0, 0) towards (3, 4) with maxDistance 1, m is 5 and the
    // result is (0.6, 0.8).
    return current + d / m * maxDistance;
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Unsigned angle in degrees, [0, 180]; 0 if either vector is zero.
  static float Angle(Vector2 a, Vector2 b) {
    // Cross and dot carry the same factor |a||b|, which cancels in atan2, so neither input needs
    // unit length. For (1, 0) and (2, 2) both are 2, giving 45 degrees. Taking fabs of cross drops
    // the turn direction.
    float cross = a.x * b.y - a.y * b.x;
    float dot = Dot(a, b);
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    return std::atan2(std::fabs(cross), dot) * RAD2DEG;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Compares squares so short vectors skip the square root, and only a vector with sq above zero
    // reaches the division. maxLength should not be negative, since squaring hides its sign. For
    // (3, 4) and maxLength 2, 25 > 4 and the result is (1.2, 1.6).
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
  }
};

// Three floats that default to zero, used for both positions and directions; nothing in the type
// tells them apart.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  // Unchecked like Vector2: any index other than 0 or 1 selects z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector; a zero (or underflowing) vector stays zero.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 0.0f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  void Normalize() { *this = Normalized(); }

  // Conversions to/from Vector2 (explicit on purpose).
  static constexpr Vector3 FromXY(Vector2 v, float z = 0.0f) { return {v.x, v.y, z}; }
  // Places the 2D y on the z axis and takes height separately: FromXZ({1, 2}, 5) is (1, 5, 2).
  // XZ() reads the pair back and drops the height.
  static constexpr Vector3 FromXZ(Vector2 v, float y = 0.0f) { return {v.x, y, v.y}; }
  constexpr Vector2 XY() const { return {x, y}; }
  constexpr Vector2 XZ() const { return {x, z}; }

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    // Argument order sets the sign: Cross(Right, Up) is Forward but Cross(Up, Right) is Back. For
    // unit inputs the length is the sine of the angle between them, which is why parallel vectors
    // give zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // As in Vector2, the exact target is returned once it is within reach, and a zero distance
    // never gets to the division.
    if (m <= maxDistance || m == 0.0f) return target;
    return current + d / m * maxDistance;
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Unsigned angle in degrees, [0, 180]; 0 if either vector is zero.
  static float Angle(Vector3 a, Vector3 b) {
    // The cross product's length is never negative, so atan2 yields 0 to 180 degrees without fabs.
    // It also stays precise near 0 and 180, where acos of a dot product loses digits.
    float c = Cross(a, b).Magnitude();
    float d = Dot(a, b);
    if (c == 0.0f && d == 0.0f) return 0.0f;
    return std::atan2(c, d) * RAD2DEG;
  }
  // Projection of v onto the line of onNormal (any length); zero normal gives zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    // Written as a negated comparison so that a NaN length also returns zero.
    if (!(sq > 0.0f)) return Zero();
    // Dividing by the squared length replaces normalising onNormal. For v = (3, 4, 0) and onNormal
    // = (2, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // What remains after removing the part along the normal. A zero normal removes nothing, so v
  // comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // A zero vector always returns here, because its squared length cannot exceed a square.
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
  }

  // Spherical interpolation: the direction rotates along the arc from a to b
  // (constant angular speed), the length is interpolated linearly.
  // - either vector (near) zero: plain LerpUnclamped.
  // - opposite vectors: rotates about Cross(a, Up) (so the arc passes through
  //   Up), or about Cross(a, Right) if a is parallel to Up.
  // t is clamped to [0, 1] in Slerp, not in SlerpUnclamped.
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }
};

// Four floats that default to zero, including w, so a default value is a direction rather than a
// point in the FromPoint/FromDirection sense.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  // Any index other than 0, 1 or 2 selects w.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
  friend constexpr bool operator==(Vector4 a, Vector4 b) = default;
  constexpr Vector4& operator+=(Vector4 o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  constexpr Vector4& operator-=(Vector4 o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

  // w counts towards the length, so Magnitude, Normalized, Distance and MoveTowards treat it as a
  // fourth coordinate.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector4 Normalized() const {
    float m = Magnitude();
    return m > 0.0f ? Vector4{x / m, y / m, z / m, w / m} : Vector4{};
  }
  void Normalize() { *this = Normalized(); }

  // In the usual homogeneous convention, w = 1 lets a 4x4 transform translate the point, while w =
  // 0 below leaves a direction unaffected by translation.
  static constexpr Vector4 FromPoint(Vector3 p) { return {p.x, p.y, p.z, 1.0f}; }
  static constexpr Vector4 FromDirection(Vector3 d) { return {d.x, d.y, d.z, 0.0f}; }
  // Drops w without dividing by it, so a perspective divide has to be done separately.
  constexpr Vector3 XYZ() const { return {x, y, z}; }

  static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 One() { return {1, 1, 1, 1}; }
  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistance) {
    Vector4 d = target - current;
    float m = d.Magnitude();
    if (m <= maxDistance || m == 0.0f) return target;
    return current + d / m * maxDistance;
  }
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
};

// Splits each input into length and direction, turns the direction in the plane of da and perp,
// and blends the length separately. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the length is 3 and the
// angle 45 degrees, giving about (2.12, 2.12, 0). The definition needs inline because it sits in a
// header outside the class.
inline Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  constexpr float kZero = 1e-6f;
  float la = a.Magnitude();
  float lb = b.Magnitude();
  // A near-zero vector has no dependable direction, and dividing by its length below would blow
  // up.
  if (la < kZero || lb < kZero) return LerpUnclamped(a, b, t);
  Vector3 da = a / la;
  Vector3 db = b / lb;
  float len = la + (lb - la) * t;
  float dot = Dot(da, db);
  Vector3 perp = db - da * dot;  // component of db orthogonal to da
  // Since da and db are unit vectors, perpLen is the sine of the angle between them and dot is the
  // cosine.
  float perpLen = perp.Magnitude();
  float theta;
  // The directions are parallel or opposite, so perp is too short to normalise; the sign of dot
  // tells the two cases apart.
  if (perpLen < kZero) {
    if (dot > 0.0f) return da * len;  // same direction
    // Opposite: rotate through the stable perpendicular.
    Vector3 axis = Cross(da, Up());
    // Cross with Up vanishes when da is vertical; the squared limit 1e-8 corresponds to a sine of
    // 1e-4.
    if (axis.SqrMagnitude() < 1e-8f) axis = Cross(da, Right());
    // Rotating da by 90 degrees about axis = da x u gives (u projected off da).
    perp = Cross(axis, da).Normalized();
    // Opposite directions are half a turn apart. From Right to Left, axis is Forward and perp is
    // Up, so t = 0.5 points along Up.
    theta = PI;
  } else {
    perp = perp / perpLen;
    theta = std::atan2(perpLen, dot);
  }
  float angle = theta * t;
  // da and perp are perpendicular unit vectors, so the bracket has unit length for any angle and
  // len alone sets the size.
  return (da * std::cos(angle) + perp * std::sin(angle)) * len;
}

}  // namespace tv

// Equal vectors hash equally because exactly the two fields compared by == go into the key.
template <>
struct std::hash<tv::Vector2i> {
  std::size_t operator()(tv::Vector2i v) const noexcept {
    // Each coordinate passes through uint32_t to stop sign extension; otherwise a negative y would
    // fill the upper half and wipe out x. (1, -1) packs to 0x00000001FFFFFFFF.
    std::uint64_t k = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) |
                      static_cast<std::uint32_t>(v.y);
    // The shifts and the multiplication carry the upper bits, which hold x, down into the low
    // bits, so cells that differ only in x still spread across a table indexed by low bits.
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }
};
