#pragma once
// MeshCollider: a static triangle mesh, either a procedural primitive or an
// explicit vertex list. Scene data:
//   {"type": "MeshCollider", "kind": "Box" | "Plane" | "Cylinder" | "Vertices",
//    "size": [1, 1, 1],        Box extents; Plane x by z (a quad at local y = 0)
//    "radius": 0.5, "height": 1, "segments": 16,   Cylinder (axis y, centred)
//    "vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...],   Vertices
//    "center": [0, 0, 0], "isTrigger": false}
// The primitives match the renderer's procedural shapes of the same sizes.
// Triangles of "Vertices" naming a missing vertex (and a trailing
// incomplete one) are dropped with one warning; a mesh left without any
// triangle has no body (it collides with nothing). A mesh trigger detects the
// character body and convex colliders, not other meshes. After editing
// `vertices` or `indices` in place from code, call Refresh().
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace tv {

enum class MeshColliderKind { Box, Plane, Cylinder, Vertices };

}  // namespace tv

TV_ENUM_NAMES(tv::MeshColliderKind, "Box", "Plane", "Cylinder", "Vertices")

namespace tv {

class MeshCollider : public Collider {
  TV_COMPONENT(MeshCollider)
 public:
  static constexpr int MIN_SEGMENTS = 3;
  static constexpr int MAX_SEGMENTS = 256;

  MeshColliderKind kind = MeshColliderKind::Box;
  Vector3 size{1.0f, 1.0f, 1.0f};
  float radius = 0.5f;
  float height = 1.0f;
  int segments = 16;
  std::vector<Vector3> vertices;
  std::vector<int> indices;

  static void Reflect(Reflector<MeshCollider>& r) {
    r.Inherit<Collider>()
        .Field("kind", &MeshCollider::kind)
        .Field("size", &MeshCollider::size)
        .Field("radius", &MeshCollider::radius)
        .Field("height", &MeshCollider::height)
        .Field("segments", &MeshCollider::segments)
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);
  }

  // The triangles the body is built from (local units, sizes clamped; three
  // indices per triangle). Warnings name this component.
  void BuildTriangles(std::vector<Vector3>& outVertices, std::vector<uint32_t>& outIndices) const;

 protected:
  ShapeKey Shape() const override;
  BodyId CreateBody(PhysicsWorld& world, const BodyDesc& desc) override;
};

}  // namespace tv
