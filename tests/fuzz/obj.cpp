// Wavefront OBJ meshes named by scene files. Parsing never crashes and a
// parsed mesh is drawable: matching attribute counts, whole triangles, every
// index within its submesh.
#include "FuzzSupport.h"
#include "platform/graphics/ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv;
  static const bool quiet = (fuzz::Quiet(), true);
  (void)quiet;
  Result<std::vector<MeshData>> meshes = ParseObj(fuzz::Text(data, size));
  if (!meshes.ok()) return 0;
  for (const MeshData& m : meshes.value()) {
    fuzz::Check(m.normals.size() == m.positions.size() && m.uvs.size() == m.positions.size(),
                "one normal and one uv per position");
    fuzz::Check(m.indices.size() % 3 == 0, "whole triangles");
    for (const std::uint32_t i : m.indices) fuzz::Check(i < m.positions.size(), "indices within the submesh");
  }
  return 0;
}
