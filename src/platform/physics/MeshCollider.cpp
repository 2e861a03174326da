/*
 * Turns shape fields, or explicit vertex and index lists, into one indexed triangle list and hands
 * it to the physics world as a static mesh. CreateBody calls BuildTriangles, which fills the lists
 * for the chosen kind and warns about unusable values. Shape condenses the same fields into a key
 * of plain numbers.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/math/Scalar.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {
namespace {

// Splits a quad into triangles a-b-c and a-c-d, which share the diagonal a-c. The corners must run
// around the quad in order, and their direction sets the winding of both triangles.
void AddQuad(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  idx.insert(idx.end(), {a, b, c, a, c, d});
}

}  // namespace

Collider::ShapeKey MeshCollider::Shape() const {
  // The lists enter the key by length alone: 4 vertices and 6 indices give 18. Overwriting a
  // vertex leaves the key equal, which is why such edits need Refresh().
  return {static_cast<float>(kind),
          size.x,
          size.y,
          size.z,
          radius,
          height,
          static_cast<float>(segments),
          static_cast<float>(vertices.size() * 3 + indices.size())};
}

void MeshCollider::BuildTriangles(std::vector<Vector3>& v, std::vector<uint32_t>& idx) const {
  v.clear();
  idx.clear();
  bool bad = false;
  switch (kind) {
    case MeshColliderKind::Box: {
      // The three calls share one flag, so a single warning covers all axes.
      Vector3 h{UsableSize(size.x, bad) * 0.5f, UsableSize(size.y, bad) * 0.5f, UsableSize(size.z, bad) * 0.5f};
      if (bad) LogWarning(Describe(), ": box size (", size.x, ", ", size.y, ", ", size.z, ") is not positive");
      // The bits of i choose the corner: bit 0 is +x, bit 1 is +y, bit 2 is +z, so corner 5 is
      // (+x, -y, +z). The quads below rely on this numbering and are wound so that their edge
      // cross products point out of the box.
      for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
      AddQuad(idx, 0, 2, 3, 1);  // -z
      AddQuad(idx, 4, 5, 7, 6);  // +z
      AddQuad(idx, 0, 4, 6, 2);  // -x
      AddQuad(idx, 1, 3, 7, 5);  // +x
      AddQuad(idx, 0, 1, 5, 4);  // -y
      AddQuad(idx, 2, 6, 7, 3);  // +y
      break;
    }
    case MeshColliderKind::Plane: {
      float hx = UsableSize(size.x, bad) * 0.5f, hz = UsableSize(size.z, bad) * 0.5f;
      if (bad) LogWarning(Describe(), ": plane size (", size.x, ", ", size.z, ") is not positive");
      v = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
      // Corners taken in this order make the edge cross product point to +y.
      AddQuad(idx, 0, 3, 2, 1);
      break;
    }
    case MeshColliderKind::Cylinder: {
      float r = UsableSize(radius, bad), hh = UsableSize(height, bad) * 0.5f;
      if (bad) LogWarning(Describe(), ": cylinder radius ", radius, " or height ", height, " is not positive");
      int n = std::clamp(segments, MIN_SEGMENTS, MAX_SEGMENTS);
      if (n != segments) LogWarning(Describe(), ": segments ", segments, " out of range; using ", n);
      // Vertices 0 and 1 are the cap centres. Ring point i follows as the pair 2 + 2i (bottom) and
      // 3 + 2i (top).
      v.push_back({0, -hh, 0});
      v.push_back({0, hh, 0});
      for (int i = 0; i < n; ++i) {
        float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
        v.push_back({std::cos(a) * r, -hh, std::sin(a) * r});
        v.push_back({std::cos(a) * r, hh, std::sin(a) * r});
      }
      for (int i = 0; i < n; ++i) {
        // The modulo joins the last side to the first: with n = 16 and i = 15, b0 is 32 and b1 is
        // 2.
        uint32_t b0 = 2 + 2 * static_cast<uint32_t>(i), b1 = 2 + 2 * static_cast<uint32_t>((i + 1) % n);
        AddQuad(idx, b0, b1, b1 + 1, b0 + 1);
        idx.insert(idx.end(), {0, b1, b0, 1, b0 + 1, b1 + 1});
      }
      break;
    }
    case MeshColliderKind::Vertices: {
      v = vertices;
      // Rounds down to full triangles, so 8 indices give 6 and t + k stays inside the list.
      size_t whole = indices.size() - indices.size() % 3;
      size_t dropped = 0;
      for (size_t t = 0; t < whole; t += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3; ++k)
          ok = ok && indices[t + k] >= 0 && static_cast<size_t>(indices[t + k]) < vertices.size();
        if (!ok) {
          ++dropped;
          continue;
        }
        for (size_t k = 0; k < 3; ++k) idx.push_back(static_cast<uint32_t>(indices[t + k]));
      }
      std::string problems;
      auto add = [&problems](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
      if (dropped > 0) add(std::to_string(dropped) + " triangle(s) naming a missing vertex dropped");
      if (whole != indices.size()) add("a trailing incomplete triangle dropped");
      if (idx.empty()) add("no triangle left, it collides with nothing");
      if (!problems.empty()) LogWarning(Describe(), ": ", problems);
      break;
    }
  }
}

BodyId MeshCollider::CreateBody(PhysicsWorld& world, const BodyDesc& desc) {
  std::vector<Vector3> v;
  std::vector<uint32_t> idx;
  BuildTriangles(v, idx);
  // Nothing to collide with: no body (BuildTriangles has said why).
  if (idx.empty()) return NO_BODY;
  return world.AddStaticMesh(v, idx, desc);
}

}  // namespace tv
