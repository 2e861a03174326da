#pragma once
// 4x4 float matrix, COLUMN-MAJOR: m[col * 4 + row] (the layout glUniformMatrix4fv
// takes with transpose = GL_FALSE). Matrices act on column vectors: p' = M * p,
// so A * B applies B first. Default-constructed is all zeros; use Identity().
//
// Spaces (LEFT-HANDED everywhere, +x right, +y up, +z forward):
// - World/model: TRS(pos, rot, scale) = Translate(pos) * Rotate(rot) * Scale(scale).
// - View space: the camera sits at the origin looking down +z, +y up, +x right.
//   ViewFromPose(camPos, camRot) = inverse of TRS(camPos, camRot, One()).
// - Clip space: OpenGL convention, NDC x, y, z all in [-1, 1]; Perspective and
//   Orthographic map view z = near to NDC -1 and z = far to NDC +1 (the usual
//   right-handed GL matrices with the z input negated, since we look down +z).
//   Perspective's clip w = view z (positive in front of the camera).
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace tv {

struct Matrix4 {
  float m[16] = {};

  static constexpr Matrix4 Zero() { return {}; }
  static constexpr Matrix4 Identity() {
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }

  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr const float* Data() const { return m; }
  constexpr Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
  constexpr Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  constexpr void SetColumn(int c, Vector4 v) {
    m[c * 4] = v.x; m[c * 4 + 1] = v.y; m[c * 4 + 2] = v.z; m[c * 4 + 3] = v.w;
  }
  constexpr void SetRow(int r, Vector4 v) { m[r] = v.x; m[4 + r] = v.y; m[8 + r] = v.z; m[12 + r] = v.w; }
  // Translation part (column 3).
  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  friend constexpr bool operator==(const Matrix4& a, const Matrix4& b) = default;  // exact

  friend constexpr Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }
  friend constexpr Vector4 operator*(const Matrix4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
  }

  // Full projective transform of a point: (M * (p, 1)).xyz / w (no divide if w == 0).
  constexpr Vector3 MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    if (r.w != 0.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
  }
  // Affine transform of a point (ignores the bottom row; faster, no divide).
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction (no translation).
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  constexpr Matrix4 Transpose() const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
  }
  static constexpr Matrix4 Transpose(const Matrix4& a) { return a.Transpose(); }
  float Determinant() const;
  // General 4x4 inverse; a singular matrix gives Zero().
  Matrix4 Inverse() const;
  static Matrix4 Inverse(const Matrix4& a) { return a.Inverse(); }

  static constexpr Matrix4 Translate(Vector3 t) {
    Matrix4 r = Identity();
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
    return r;
  }
  static constexpr Matrix4 Scale(Vector3 s) {
    Matrix4 r;
    r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z; r.m[15] = 1.0f;
    return r;
  }
  // Rotation matrix of q (q assumed unit length).
  static constexpr Matrix4 Rotate(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r;
    r.m[0] = 1.0f - 2.0f * (yy + zz); r.m[1] = 2.0f * (xy + wz);        r.m[2] = 2.0f * (xz - wy);
    r.m[4] = 2.0f * (xy - wz);        r.m[5] = 1.0f - 2.0f * (xx + zz); r.m[6] = 2.0f * (yz + wx);
    r.m[8] = 2.0f * (xz + wy);        r.m[9] = 2.0f * (yz - wx);        r.m[10] = 1.0f - 2.0f * (xx + yy);
    r.m[15] = 1.0f;
    return r;
  }
  // Translate(pos) * Rotate(rot) * Scale(scale).
  static constexpr Matrix4 TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
    Matrix4 r = Rotate(rot);
    for (int k = 0; k < 3; ++k) {
      r.m[k] *= scale.x;
      r.m[4 + k] *= scale.y;
      r.m[8 + k] *= scale.z;
    }
    r.m[12] = pos.x; r.m[13] = pos.y; r.m[14] = pos.z;
    return r;
  }

  // Perspective projection, vertical field of view in degrees, for our
  // left-handed view space (looking down +z) into GL clip space:
  //   x_clip = x * f / aspect, y_clip = y * f, f = 1 / tan(fovY / 2)
  //   z_clip = z * (far + near) / (far - near) - 2 * far * near / (far - near)
  //   w_clip = z
  // so z = near -> NDC -1, z = far -> NDC +1.
  static Matrix4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Orthographic projection of the view box [l,r] x [b,t] x [zNear,zFar] (view z
  // forward) onto NDC [-1, 1]^3, z = near -> -1, z = far -> +1.
  static Matrix4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

  // View matrix of a camera at pos with rotation rot (no scale):
  // inverse(TRS(pos, rot, One())) = Rotate(Inverse(rot)) * Translate(-pos).
  static Matrix4 ViewFromPose(Vector3 pos, Quaternion rot);
  static Matrix4 LookAtView(Vector3 eye, Quaternion rot) { return ViewFromPose(eye, rot); }
  // View matrix of a camera at eye looking at target (LookRotation(target - eye, up)).
  static Matrix4 LookAtView(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up()) {
    return ViewFromPose(eye, Quaternion::LookRotation(target - eye, up));
  }
};

}  // namespace tv
