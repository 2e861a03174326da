#pragma once
// MeshFilter: the geometry a MeshRenderer on the same object draws — a
// procedural shape or an OBJ file. The render system builds and uploads each
// distinct source once per device and shares it between every filter with
// the same values; changing a field from code takes effect on the next frame.
//
// Scene data: {"type": "MeshFilter", "kind": "Box" | "BevelledBox" |
//   "Cylinder" | "Plane" | "Quad" | "Sphere" | "File",
//   "size": [x, y, z],     Box/BevelledBox extents; Plane x by z; Quad x by y
//   "radius": 0.5, "height": 1,          Cylinder (axis y) and Sphere radius
//   "bevel": 0.1,                        BevelledBox edge radius
//   "segments": 0, "rings": 0,           0 = the shape's default detail
//   "cells": [1, 1],                     Plane subdivisions
//   "file": "models/rock.obj"}           File: assets-root relative
// Sizes in metres. A file that cannot be read draws as a 1 m box (one warning).
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/render/RenderTypes.h"

namespace tv {

enum class MeshKind { Box, BevelledBox, Cylinder, Plane, Quad, Sphere, File };

}  // namespace tv

TV_ENUM_NAMES(tv::MeshKind, "Box", "BevelledBox", "Cylinder", "Plane", "Quad", "Sphere", "File")

namespace tv {

// The values that decide the geometry (the others normalised away), so equal
// keys mean equal meshes.
struct MeshSourceKey {
  MeshKind kind = MeshKind::Box;
  Vector3 size{1, 1, 1};
  float radius = 0, height = 0, bevel = 0;
  int segments = 0, rings = 0;
  Vector2i cells{1, 1};
  std::string file;

  bool operator==(const MeshSourceKey& o) const;
  bool operator<(const MeshSourceKey& o) const;
};

class MeshFilter : public Component {
  TV_COMPONENT(MeshFilter)
 public:
  MeshKind kind = MeshKind::Box;
  Vector3 size{1, 1, 1};
  float radius = 0.5f;
  float height = 1.0f;
  float bevel = 0.1f;
  int segments = 0;
  int rings = 0;
  Vector2i cells{1, 1};
  std::string file;

  static void Reflect(Reflector<MeshFilter>& r);

  MeshSourceKey Key() const {
    MeshSourceKey k;
    KeyInto(k);
    return k;
  }
  // Same, into an existing key (reuses its string storage: no allocation
  // once the key has held the file name).
  void KeyInto(MeshSourceKey& k) const;
  // CPU geometry of a source: one MeshData per submesh (procedural shapes
  // have one). File paths are resolved against assetsRoot. Never empty.
  static std::vector<MeshData> Build(const MeshSourceKey& key, const std::string& assetsRoot);

 private:
  friend class RenderSystem;
  // Render-system cache: which system's entry this filter resolved to, for
  // which key, so a steady frame needs no lookup.
  std::uint64_t _cacheSystem = 0;
  const void* _cacheEntry = nullptr;
  MeshSourceKey _cacheKey;
};

}  // namespace tv
