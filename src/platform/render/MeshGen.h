#pragma once
// Procedural meshes with unit normals and uvs, centred on the origin unless
// stated. Winding: every triangle (a, b, c) has Cross(b - a, c - a) pointing
// along the outward normal; in our left-handed space that is clockwise seen
// from outside, which the GL device treats as front-facing.
// Sizes are full extents in metres; segment counts are clamped to sane minima
// (and maxima, so bad level data cannot ask for millions of vertices).
#include "platform/render/RenderTypes.h"

namespace tv {

struct BoundingSphere {
  Vector3 center;
  float radius = 0;
};

// 24 vertices (4 per face, flat normals), 36 indices; uv 0..1 per face.
MeshData MakeBox(Vector3 size);
// A box whose edges and corners are rounded with radius `bevel` (clamped to
// half the smallest extent). Each face carries its half of the neighbouring
// rounded edges in `segments` steps (1..16), so a full edge has 2*segments
// facets. Vertex count: BevelledBoxVertexCount(segments).
MeshData MakeBevelledBox(Vector3 size, float bevel, int segments = 2);
constexpr int BevelledBoxVertexCount(int segments) { return 6 * (2 * segments + 2) * (2 * segments + 2); }
// Axis along y; side, top and bottom caps; segments 3..256.
// 4 * (segments + 1) + 2 vertices: the side's two rims, each cap's rim and centre.
MeshData MakeCylinder(float radius, float height, int segments = 24);
// In the xz plane facing +y, subdivided into cellsX * cellsZ quads (1..256 each).
MeshData MakePlane(float width, float depth, int cellsX = 1, int cellsZ = 1);
// In the xy plane facing -z (towards a camera looking down +z); 4 vertices.
MeshData MakeQuad(float width, float height);
// UV sphere, rings 2..128, segments 3..256: (rings+1)*(segments+1) vertices;
// the pole rows carry one triangle per segment, other rows two.
MeshData MakeSphere(float radius, int rings = 16, int segments = 24);

// Bounding sphere of the positions (centre of their box, radius to the furthest).
BoundingSphere ComputeBounds(const MeshData& mesh);

// Checks sizes and index ranges; false (with a reason) for data a device must refuse.
bool ValidateMesh(const MeshData& mesh, const char** reason = nullptr);

}  // namespace tv
