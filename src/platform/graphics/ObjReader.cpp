/*
 * Parses OBJ text in one pass over its lines and builds indexed triangle meshes from it.
 * Positions, normals and uvs gather in lists for the whole file, while faces go to the last
 * Builder, which turns each distinct index triple into one vertex. A second pass over the builders
 * fills in missing normals and drops those without faces. The first bad line ends the parse with
 * its line number.
 */
#include "platform/graphics/ObjReader.h"

#include <charconv>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace tv {
namespace {

struct Corner {
  long v = 0, t = 0, n = 0;  // 1-based after resolution; 0 = absent
  bool operator==(const Corner& o) const { return v == o.v && t == o.t && n == o.n; }
};
struct CornerHash {
  // The shifts make the position of a number count, so swapped indices tend to hash differently. A
  // collision costs only time, since equality compares all three.
  size_t operator()(const Corner& c) const {
    return std::hash<long>()(c.v) ^ (std::hash<long>()(c.t) << 1) ^ (std::hash<long>()(c.n) << 2);
  }
};

// Cuts the token off the front of line, so repeated calls walk through it; an empty result means
// the line is used up. Carriage returns count as blanks, which lets files with CRLF endings parse.
std::string_view NextToken(std::string_view& line) {
  size_t b = line.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(b);
  size_t e = line.find_first_of(" \t\r");
  std::string_view tok = line.substr(0, e);
  line.remove_prefix(e == std::string_view::npos ? line.size() : e);
  return tok;
}

bool ParseFloat(std::string_view s, float& out) {
  // std::from_chars for float is not in every library we build with.
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtof(tmp.c_str(), &end);
  // Stopping before the terminator means trailing junk, as in "1.5x". The empty check is needed
  // because strtof also stops at the terminator when there is no text.
  return end && *end == '\0' && !tmp.empty() && std::isfinite(out);
}

// count is the number of elements read so far, so a face can refer only to earlier lines. Empty
// text succeeds with 0, meaning absent; a written 0 is an error.
bool ParseIndex(std::string_view s, long count, long& out) {
  if (s.empty()) {
    out = 0;
    return true;
  }
  long i = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), i);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || i == 0) return false;
  // With 8 elements, -1 becomes 8 and -8 becomes 1; -9 becomes 0 and is refused below.
  if (i < 0) i = count + 1 + i;
  if (i < 1 || i > count) return false;
  out = i;
  return true;
}

// One submesh in the making. The map belongs to the group, so its indices point into this mesh's
// own vertex arrays.
struct Builder {
  MeshData mesh;
  std::unordered_map<Corner, std::uint32_t, CornerHash> map;
  bool anyMissingNormal = false;
};

}  // namespace

Result<std::vector<MeshData>> ParseObj(std::string_view text) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  // Starts with one group so that faces before the first usemtl have somewhere to go.
  std::vector<Builder> groups(1);
  size_t total = 0;
  int lineNo = 0;
  auto fail = [&](const std::string& why) { return Failure{"line " + std::to_string(lineNo) + ": " + why}; };

  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string_view kind = NextToken(line);
    if (kind.empty()) continue;

    if (kind == "v" || kind == "vn" || kind == "vt") {
      float f[3] = {0, 0, 0};
      const int need = kind == "vt" ? 2 : 3;
      for (int i = 0; i < need; ++i)
        if (!ParseFloat(NextToken(line), f[i])) return fail("bad number in '" + std::string(kind) + "'");
      // Positions and normals must be mirrored alike, or lighting would not match the shape.
      if (kind == "v") positions.push_back({-f[0], f[1], f[2]});
      else if (kind == "vn") normals.push_back(Vector3{-f[0], f[1], f[2]}.Normalized());
      else uvs.push_back({f[0], 1.0f - f[1]});
    } else if (kind == "usemtl") {
      // A new group opens only once the current one has faces, so a usemtl without faces takes up
      // no submesh index.
      if (!groups.back().mesh.indices.empty()) groups.emplace_back();
    } else if (kind == "f") {
      Builder& g = groups.back();
      std::vector<std::uint32_t> poly;
      for (std::string_view tok = NextToken(line); !tok.empty(); tok = NextToken(line)) {
        Corner c;
        size_t s1 = tok.find('/');
        std::string_view vs = tok.substr(0, s1), ts, ns;
        if (s1 != std::string_view::npos) {
          std::string_view rest = tok.substr(s1 + 1);
          size_t s2 = rest.find('/');
          ts = rest.substr(0, s2);
          if (s2 != std::string_view::npos) ns = rest.substr(s2 + 1);
        }
        // ParseIndex accepts empty text, so a missing position must be caught separately; past
        // this check c.v is at least 1.
        if (vs.empty() || !ParseIndex(vs, long(positions.size()), c.v) || !ParseIndex(ts, long(uvs.size()), c.t) ||
            !ParseIndex(ns, long(normals.size()), c.n))
          return fail("face index '" + std::string(tok) + "' out of range");
        // The proposed index is the next free vertex. If the corner is already known, emplace
        // keeps the old index and nothing is added.
        auto [it, added] = g.map.emplace(c, std::uint32_t(g.mesh.positions.size()));
        if (added) {
          // The count runs across all groups, so splitting a file by material does not raise the
          // limit.
          if (++total > OBJ_MAX_VERTICES) return fail("too many vertices");
          g.mesh.positions.push_back(positions[size_t(c.v - 1)]);
          g.mesh.uvs.push_back(c.t ? uvs[size_t(c.t - 1)] : Vector2{0, 0});
          g.mesh.normals.push_back(c.n ? normals[size_t(c.n - 1)] : Vector3{0, 0, 0});
          if (!c.n) g.anyMissingNormal = true;
        }
        poly.push_back(it->second);
      }
      if (poly.size() < 3) return fail("a face needs three corners");
      // Mirroring x turned the winding around; swap to keep fronts.
      for (size_t i = 1; i + 1 < poly.size(); ++i) {
        // The quad 0 1 2 3 becomes the triangles 0 2 1 and 0 3 2.
        g.mesh.indices.push_back(poly[0]);
        g.mesh.indices.push_back(poly[i + 1]);
        g.mesh.indices.push_back(poly[i]);
      }
    }
  }

  std::vector<MeshData> submeshes;
  for (Builder& g : groups) {
    if (g.mesh.indices.empty()) continue;
    if (g.anyMissingNormal) {
      std::vector<Vector3> acc(g.mesh.positions.size());
      for (size_t i = 0; i + 2 < g.mesh.indices.size(); i += 3) {
        const auto a = g.mesh.indices[i], b = g.mesh.indices[i + 1], c = g.mesh.indices[i + 2];
        // The cross product's length is twice the triangle's area, so summing it unnormalised
        // gives larger triangles more weight.
        const Vector3 n = Vector3::Cross(g.mesh.positions[b] - g.mesh.positions[a],
                                         g.mesh.positions[c] - g.mesh.positions[a]);
        acc[a] = acc[a] + n;
        acc[b] = acc[b] + n;
        acc[c] = acc[c] + n;
      }
      for (size_t i = 0; i < acc.size(); ++i) {
        // Normals given by the file are kept; absent ones were stored as zero and are filled in.
        if (g.mesh.normals[i].SqrMagnitude() > 0) continue;
        // Triangles without area add up to zero, which has no direction, so a fixed one is used.
        g.mesh.normals[i] = acc[i].SqrMagnitude() > 0 ? acc[i].Normalized() : Vector3::Up();
      }
    }
    submeshes.push_back(std::move(g.mesh));
  }
  // A successful result therefore holds at least one submesh.
  if (submeshes.empty()) return Failure{"no faces"};
  return submeshes;
}

Result<std::vector<MeshData>> LoadObjFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{"cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseObj(ss.str());
}

}  // namespace tv
