/*
 * Builds indexed triangle meshes for simple shapes, and measures and checks meshes from any
 * source. The generators first clamp their sizes and counts, then append vertices row by row and
 * let the grid helper turn those rows into triangles. Winding is settled in one place,
 * AddTriangle, from the vertex normals, so a generator may lay its grid out in either direction
 * but must add the vertices with outward normals before asking for triangles. Vertices are
 * repeated wherever a normal or uv has to break, such as box edges and texture seams.
 */
#include "platform/render/MeshGen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tv {
namespace {

// Keeps a flattened shape from losing its area, because AddTriangle would drop such triangles and
// leave the index list empty, which ValidateMesh rejects.
constexpr float MIN_EXTENT = 1e-4f;

Vector3 Axis(int i) {
  Vector3 v;
  v[i] = 1.0f;
  return v;
}

// Grows the three arrays together so that one index addresses position, normal and uv alike; the
// returned index is that of the vertex just added.
std::uint32_t AddVertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return std::uint32_t(m.positions.size() - 1);
}

// Emits (a, b, c) wound so the geometric normal agrees with the vertex normals;
// a triangle of no area is dropped.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vector3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
  const Vector3 g = Vector3::Cross(pb - pa, pc - pa);
  // The comparison is exact, so only triangles that collapse completely are dropped; thin slivers
  // stay.
  if (g.SqrMagnitude() == 0.0f) return;
  const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
  // The summed normals stand for the outward side. If the cross product points against them,
  // swapping b and c reverses the winding without moving a vertex.
  if (Vector3::Dot(g, n) >= 0) {
    m.indices.insert(m.indices.end(), {a, b, c});
  } else {
    m.indices.insert(m.indices.end(), {a, c, b});
  }
}

// Grid of (cu x cv) vertices already added from `first`, row-major along u.
void AddGridTriangles(MeshData& m, std::uint32_t first, int cu, int cv) {
  for (int j = 0; j + 1 < cv; ++j) {
    for (int i = 0; i + 1 < cu; ++i) {
      // With first = 10 and cu = 3, the cell i = 1, j = 0 uses vertices 11 and 12 and, one row on,
      // 14 and 15. Both triangles share the diagonal from v00 to v11.
      const std::uint32_t v00 = first + std::uint32_t(j * cu + i);
      const std::uint32_t v10 = v00 + 1;
      const std::uint32_t v01 = v00 + std::uint32_t(cu);
      const std::uint32_t v11 = v01 + 1;
      AddTriangle(m, v00, v10, v11);
      AddTriangle(m, v00, v11, v01);
    }
  }
}

// Bad level data (negative, zero, NaN, infinite) must still give a drawable mesh:
// a non-finite extent becomes 1, a tiny one MIN_EXTENT.
float SafeExtent(float v) { return std::isfinite(v) ? std::max(std::fabs(v), MIN_EXTENT) : 1.0f; }

Vector3 SafeSize(Vector3 size) { return {SafeExtent(size.x), SafeExtent(size.y), SafeExtent(size.z)}; }

}  // namespace

MeshData MakeBox(Vector3 size) {
  const Vector3 h = SafeSize(size) * 0.5f;
  MeshData m;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      // The two face axes follow in cyclic order, so u cross v points along +axis. For the
      // negative face that is inwards, and AddTriangle reverses those triangles.
      const int iu = (axis + 1) % 3, iv = (axis + 2) % 3;
      const Vector3 n = Axis(axis) * sign;
      const std::uint32_t first = std::uint32_t(m.positions.size());
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          Vector3 p = n * h[axis];
          p[iu] = (i ? 1.0f : -1.0f) * h[iu];
          p[iv] = (j ? 1.0f : -1.0f) * h[iv];
          // The v coordinate falls as j rises, so the first image row (v = 0) lies at the positive
          // end of the iv axis.
          AddVertex(m, p, n, {float(i), float(1 - j)});
        }
      }
      AddGridTriangles(m, first, 2, 2);
    }
  }
  return m;
}

MeshData MakeBevelledBox(Vector3 size, float bevel, int segments) {
  const Vector3 h = SafeSize(size) * 0.5f;
  segments = std::clamp(segments, 1, 16);
  const float minHalf = std::min({h.x, h.y, h.z});
  // The lower bound keeps p - q below from being zero on the flat part, where it would have no
  // direction to normalise. The upper bound keeps the inner box from turning inside out.
  const float b = std::clamp(std::isfinite(bevel) ? bevel : 0.0f, minHalf * 1e-3f, minHalf);
  const Vector3 inner = h - Vector3{b, b, b};

  // Coordinates along one axis in "unrolled" face space: the flat part plus, at
  // each end, the face's half of the rounded edge sampled at equal angles.
  const int count = 2 * segments + 2;
  // Fills 2 * segments + 2 values in ascending order; the 16-segment limit gives 34, the size of
  // the arrays. The tangent makes the normals turn in equal steps: with 2 segments the offsets are
  // about 0.414 b and b, for 22.5 and 45 degrees.
  auto coords = [&](float innerHalf, std::array<float, 34>& out) {
    int k = 0;
    for (int s = segments; s >= 1; --s) out[k++] = -innerHalf - b * std::tan(0.25f * PI * float(s) / float(segments));
    out[k++] = -innerHalf;
    out[k++] = innerHalf;
    for (int s = 1; s <= segments; ++s) out[k++] = innerHalf + b * std::tan(0.25f * PI * float(s) / float(segments));
  };

  MeshData m;
  m.positions.reserve(std::size_t(BevelledBoxVertexCount(segments)));
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const int iu = (axis + 1) % 3, iv = (axis + 2) % 3;
      std::array<float, 34> cu{}, cv{};
      coords(inner[iu], cu);
      coords(inner[iv], cv);
      const std::uint32_t first = std::uint32_t(m.positions.size());
      for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i) {
          Vector3 p;
          p[axis] = sign * h[axis];
          p[iu] = cu[std::size_t(i)];
          p[iv] = cv[std::size_t(j)];
          // Round by pulling the point back onto the inner box and pushing it out by the bevel.
          Vector3 q{Clamp(p.x, -inner.x, inner.x), Clamp(p.y, -inner.y, inner.y), Clamp(p.z, -inner.z, inner.z)};
          // On the flat part only the face axis differs from q, so n is the face normal. At the
          // rim two neighbouring faces start from the same p and get the same position and normal,
          // which hides the seam although they share no vertices.
          const Vector3 n = (p - q).Normalized();
          const Vector3 pos = q + n * b;
          // The uv follows the rounded position across the full extent, so the rim stops short of
          // 0 and 1: with h = 1 and b = 0.2, u ends near 0.97.
          const Vector2 uv{(pos[iu] + h[iu]) / (2 * h[iu]), 1.0f - (pos[iv] + h[iv]) / (2 * h[iv])};
          AddVertex(m, pos, n, uv);
        }
      }
      AddGridTriangles(m, first, count, count);
    }
  }
  return m;
}

MeshData MakeCylinder(float radius, float height, int segments) {
  segments = std::clamp(segments, 3, 256);
  const float r = SafeExtent(radius);
  const float hh = SafeExtent(height) * 0.5f;
  MeshData m;
  const std::uint32_t side = 0;
  for (int row = 0; row < 2; ++row) {
    const float y = row ? hh : -hh;
    // One column more than there are segments: the last repeats the first position, up to
    // rounding, but carries u = 1. Sharing the first column would squeeze the whole texture
    // backwards into the last cell.
    for (int k = 0; k <= segments; ++k) {
      const float a = 2 * PI * float(k) / float(segments);
      const Vector3 n{std::cos(a), 0, std::sin(a)};
      AddVertex(m, {n.x * r, y, n.z * r}, n, {float(k) / float(segments), row ? 0.0f : 1.0f});
    }
  }
  AddGridTriangles(m, side, segments + 1, 2);
  for (float sign : {1.0f, -1.0f}) {
    const Vector3 n{0, sign, 0};
    // Caps need vertices of their own because their normals point along y, while the side's point
    // outwards.
    const std::uint32_t centre = AddVertex(m, {0, sign * hh, 0}, n, {0.5f, 0.5f});
    const std::uint32_t rim = std::uint32_t(m.positions.size());
    for (int k = 0; k <= segments; ++k) {
      const float a = 2 * PI * float(k) / float(segments);
      AddVertex(m, {std::cos(a) * r, sign * hh, std::sin(a) * r}, n,
                {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int k = 0; k < segments; ++k) AddTriangle(m, centre, rim + std::uint32_t(k), rim + std::uint32_t(k + 1));
  }
  return m;
}

MeshData MakePlane(float width, float depth, int cellsX, int cellsZ) {
  cellsX = std::clamp(cellsX, 1, 256);
  cellsZ = std::clamp(cellsZ, 1, 256);
  const float w = SafeExtent(width), d = SafeExtent(depth);
  MeshData m;
  // N cells need N + 1 vertices per direction; two cells give u = 0, 0.5 and 1.
  for (int j = 0; j <= cellsZ; ++j) {
    for (int i = 0; i <= cellsX; ++i) {
      const float u = float(i) / float(cellsX), v = float(j) / float(cellsZ);
      AddVertex(m, {(u - 0.5f) * w, 0, (v - 0.5f) * d}, {0, 1, 0}, {u, 1.0f - v});
    }
  }
  AddGridTriangles(m, 0, cellsX + 1, cellsZ + 1);
  return m;
}

MeshData MakeQuad(float width, float height) {
  const float hw = SafeExtent(width) * 0.5f;
  const float hh = SafeExtent(height) * 0.5f;
  MeshData m;
  const Vector3 n{0, 0, -1};
  AddVertex(m, {-hw, -hh, 0}, n, {0, 1});
  AddVertex(m, {hw, -hh, 0}, n, {1, 1});
  AddVertex(m, {-hw, hh, 0}, n, {0, 0});
  AddVertex(m, {hw, hh, 0}, n, {1, 0});
  // The grid's natural normal is +z, against n, so AddTriangle reverses both triangles and emits
  // (0, 3, 1) and (0, 2, 3).
  AddGridTriangles(m, 0, 2, 2);
  return m;
}

MeshData MakeSphere(float radius, int rings, int segments) {
  rings = std::clamp(rings, 2, 128);
  segments = std::clamp(segments, 3, 256);
  const float r = SafeExtent(radius);
  MeshData m;
  for (int j = 0; j <= rings; ++j) {
    const float theta = PI * float(j) / float(rings);
    // Exact poles, so the pole rows' collapsed triangles are dropped reliably.
    const float st = (j == 0 || j == rings) ? 0.0f : std::sin(theta);
    const float ct = j == 0 ? 1.0f : (j == rings ? -1.0f : std::cos(theta));
    // Every pole vertex has the same position but its own u. In a pole row, one triangle of each
    // cell therefore has no area and is dropped; 16 rings and 24 segments leave 720 triangles.
    for (int k = 0; k <= segments; ++k) {
      const float phi = 2 * PI * float(k) / float(segments);
      const Vector3 n{st * std::cos(phi), ct, st * std::sin(phi)};
      AddVertex(m, n * r, n, {float(k) / float(segments), float(j) / float(rings)});
    }
  }
  AddGridTriangles(m, 0, segments + 1, rings + 1);
  return m;
}

BoundingSphere ComputeBounds(const MeshData& mesh) {
  BoundingSphere s;
  if (mesh.positions.empty()) return s;
  Vector3 lo = mesh.positions[0], hi = lo;
  for (const Vector3& p : mesh.positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  s.center = (lo + hi) * 0.5f;
  float r2 = 0;
  // Measuring to the real vertices is tighter than taking the box's half diagonal: a unit sphere
  // mesh gets about 1 instead of 1.73. Squared lengths need just one root at the end.
  for (const Vector3& p : mesh.positions) r2 = std::max(r2, (p - s.center).SqrMagnitude());
  s.radius = std::sqrt(r2);
  return s;
}

bool ValidateMesh(const MeshData& mesh, const char** reason) {
  // The reasons are string literals, so the pointer handed out stays valid and the caller must not
  // free it.
  auto fail = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  const std::size_t n = mesh.positions.size();
  if (n == 0) return fail("no vertices");
  if (mesh.normals.size() != n) return fail("normal count differs from position count");
  if (mesh.uvs.size() != n) return fail("uv count differs from position count");
  if (!mesh.colors.empty() && mesh.colors.size() != n) return fail("colour count differs from position count");
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) return fail("index count is not a positive multiple of 3");
  // The arrays were found equal in length above, so this one bound covers normals, uvs and any
  // colours too.
  for (std::uint32_t i : mesh.indices) {
    if (i >= n) return fail("index out of range");
  }
  // A NaN or infinite coordinate would otherwise spread into the centre and radius from
  // ComputeBounds.
  for (const Vector3& p : mesh.positions) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("non-finite position");
  }
  if (reason) *reason = "";
  return true;
}

}  // namespace tv
