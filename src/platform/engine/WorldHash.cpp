/*
 * Folds the object tree into one number by chaining a byte hash through each visited object, so
 * visiting order affects the result.
 */
#include "platform/engine/WorldHash.h"

#include "platform/engine/World.h"

namespace tv {

std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  // With size 0 the seed comes back unchanged and `data` is not read, so null is fine.
  for (std::size_t i = 0; i < size; ++i) {
    seed ^= p[i];
    seed *= 1099511628211ull;
  }
  return seed;
}

std::uint64_t HashWorldState(const World& world) {
  std::uint64_t h = HashBytes(nullptr, 0);
  world.ForEachObject(true, [&h](GameObject& g) {
    const Transform& t = g.transform();
    const Vector3 p = t.localPosition(), s = t.localScale();
    const Quaternion r = t.localRotation();
    const float values[10] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
    // An active object under an inactive parent gives 1; with both active it gives 3.
    const unsigned char flags = static_cast<unsigned char>((g.activeSelf() ? 1 : 0) | (g.activeInHierarchy() ? 2 : 0));
    h = HashText(g.name, h);
    h = HashBytes(values, sizeof values, h);
    h = HashBytes(&flags, 1, h);
    const std::uint64_t children = t.childCount();  // the shape of the tree
    h = HashBytes(&children, sizeof children, h);
  });
  return h;
}

}  // namespace tv
