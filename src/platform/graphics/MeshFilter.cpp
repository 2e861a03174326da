/*
 * Turns a component's shape settings into a key that can be compared, and turns such a key into
 * CPU geometry. KeyInto copies the values the chosen kind uses and sets the rest to fixed ones, so
 * filters that would draw the same shape end up with equal keys. Build is static and sees just the
 * key and the assets root, so a new setting that affects the geometry has to travel through the
 * key. Zero or negative sizes stay in the key as they are; Build replaces them with defaults.
 */
#include "platform/graphics/MeshFilter.h"

#include <cmath>
#include <tuple>

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ObjReader.h"
#include "platform/render/MeshGen.h"

namespace tv {
namespace {

// NaN, infinities, zero and negative values all give the fallback: Positive(-2, 1) is 1.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

// Both comparisons go through this tuple, so a member added to the key must be added here too, or
// different sources would compare equal. It holds references into k and must not outlive it.
auto Tie(const MeshSourceKey& k) {
  return std::tie(k.kind, k.size.x, k.size.y, k.size.z, k.radius, k.height, k.bevel, k.segments, k.rings, k.cells.x,
                  k.cells.y, k.file);
}

}  // namespace

bool MeshSourceKey::operator==(const MeshSourceKey& o) const { return Tie(*this) == Tie(o); }
bool MeshSourceKey::operator<(const MeshSourceKey& o) const { return Tie(*this) < Tie(o); }

void MeshFilter::Reflect(Reflector<MeshFilter>& r) {
  r.Field("kind", &MeshFilter::kind)
      .Field("size", &MeshFilter::size)
      .Field("radius", &MeshFilter::radius)
      .Field("height", &MeshFilter::height)
      .Field("bevel", &MeshFilter::bevel)
      .Field("segments", &MeshFilter::segments)
      .Field("rings", &MeshFilter::rings)
      .Field("cells", &MeshFilter::cells)
      .Field("file", &MeshFilter::file);
}

void MeshFilter::KeyInto(MeshSourceKey& k) const {
  k.kind = kind;
  // The key may still hold another kind's values, so everything is reset before the switch.
  // Changing the radius of a Box therefore leaves its key unchanged.
  k.radius = k.height = k.bevel = 0;
  k.segments = k.rings = 0;
  k.cells = {1, 1};
  k.file.clear();
  k.size = Vector3::Zero();
  switch (kind) {
    case MeshKind::Box: k.size = size; break;
    case MeshKind::BevelledBox:
      k.size = size;
      k.bevel = bevel;
      k.segments = segments;
      break;
    case MeshKind::Cylinder:
      k.radius = radius;
      k.height = height;
      k.segments = segments;
      break;
    case MeshKind::Plane:
      // The unused axis is zeroed so that it cannot tell two equal planes apart; Build does not
      // pass it on.
      k.size = {size.x, 0, size.z};
      k.cells = cells;
      break;
    case MeshKind::Quad: k.size = {size.x, size.y, 0}; break;
    case MeshKind::Sphere:
      k.radius = radius;
      k.segments = segments;
      k.rings = rings;
      break;
    case MeshKind::File: k.file = file; break;
  }
  // NaN would break the ordering of the render system's mesh cache.
  auto finite = [](float& v) {
    // The zero later counts as "not positive" in Build: a NaN sphere radius becomes 0 here and 0.5
    // there.
    if (!std::isfinite(v)) v = 0;
  };
  finite(k.size.x);
  finite(k.size.y);
  finite(k.size.z);
  finite(k.radius);
  finite(k.height);
  finite(k.bevel);
}

std::vector<MeshData> MeshFilter::Build(const MeshSourceKey& k, const std::string& assetsRoot) {
  std::vector<MeshData> out;
  // Each axis falls back by itself: (2, 0, -1) becomes (2, 1, 1).
  const Vector3 s{Positive(k.size.x, 1), Positive(k.size.y, 1), Positive(k.size.z, 1)};
  switch (k.kind) {
    case MeshKind::Box: out.push_back(MakeBox(s)); break;
    case MeshKind::BevelledBox:
      // A bevel of 0 is a valid choice and is kept, unlike a size of 0; a segment count of 0 or
      // less selects the default.
      out.push_back(MakeBevelledBox(s, std::isfinite(k.bevel) ? k.bevel : 0.0f, k.segments > 0 ? k.segments : 2));
      break;
    case MeshKind::Cylinder:
      out.push_back(MakeCylinder(Positive(k.radius, 0.5f), Positive(k.height, 1), k.segments > 0 ? k.segments : 24));
      break;
    case MeshKind::Plane: out.push_back(MakePlane(s.x, s.z, k.cells.x, k.cells.y)); break;
    case MeshKind::Quad: out.push_back(MakeQuad(s.x, s.y)); break;
    case MeshKind::Sphere:
      out.push_back(MakeSphere(Positive(k.radius, 0.5f), k.rings > 0 ? k.rings : 16, k.segments > 0 ? k.segments : 24));
      break;
    case MeshKind::File: {
      const Result<std::string> file = JoinAssetPath(assetsRoot, k.file);
      // After a refusal the raw name serves only as text for the warning; it is not opened.
      const std::string path = file.ok() ? file.value() : k.file;
      // The empty name is tested first so that its own reason is reported, and the loader runs
      // only when both checks pass.
      Result<std::vector<MeshData>> loaded = k.file.empty() ? Failure{"no file named"}
                                             : !file.ok()   ? Failure{"is refused: " + file.error()}
                                                            : LoadObjFile(path);
      if (loaded) {
        out = std::move(loaded).value();
        break;
      }
      // Each failing call logs, so a single warning per file depends on the caller keeping the
      // result.
      LogWarning("MeshFilter: mesh file \"", path, "\" ", loaded.error(), "; drawing a 1 m box instead");
      out.clear();
      out.push_back(MakeBox(Vector3::One()));
      break;
    }
  }
  return out;
}

}  // namespace tv
