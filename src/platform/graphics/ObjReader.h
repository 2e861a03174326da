#pragma once
// A small Wavefront OBJ reader: "v", "vt", "vn" and polygonal "f" lines
// (v, v/vt, v//vn, v/vt/vn; negative indices count from the end); polygons
// are fanned into triangles; each "usemtl" starts a new submesh, which the
// renderer draws with the material slot of the same index. Other lines are
// ignored. Files are right-handed with v up from the bottom; the reader
// mirrors x and flips v into our left-handed, top-down-uv space and reverses
// the winding so fronts stay fronts. Missing normals are computed (smooth,
// area weighted). Never throws: bad data returns a failure with a reason.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/RenderTypes.h"

namespace tv {

// Upper bound on the vertices one file may produce (bad data cannot exhaust memory).
inline constexpr std::size_t OBJ_MAX_VERTICES = 1u << 20;

Result<std::vector<MeshData>> ParseObj(std::string_view text);
Result<std::vector<MeshData>> LoadObjFile(const std::string& path);

}  // namespace tv
