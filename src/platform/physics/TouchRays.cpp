/*
 * Answers touch raycasts from one process-wide cache that holds for a single frame of a single
 * PhysicsSystem. FirstHit empties the cache when either changes, searches the kept entries, and
 * casts only when none matches.
 */
#include "platform/physics/TouchRays.h"

#include <array>
#include <cstdint>

#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/PhysicsSystem.h"

namespace tv {
namespace {

struct Entry {
  HandleId camera = 0;
  std::int64_t finger = 0;
  Vector2 position;
  std::optional<RaycastHit> hit;
};

struct Cache {
  std::uint64_t system = 0;  // PhysicsSystem::serial(): unique over the run
  std::int64_t frame = -1;
  int used = 0;
  std::array<Entry, TouchRays::MAX_RAYS> entries;
  long long casts = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::optional<RaycastHit> TouchRays::FirstHit(const Camera& camera, const Touch& touch) {
  Cache& c = TheCache();
  PhysicsSystem* system = PhysicsSystem::Current();
  if (!system) return std::nullopt;  // nothing to hit
  // Resetting used is enough to forget old entries, since the search stops there. The serial
  // covers a new system appearing within the same frame.
  if (c.system != system->serial() || c.frame != Time::frameCount) {
    c.system = system->serial();
    c.frame = Time::frameCount;
    c.used = 0;
  }
  for (int i = 0; i < c.used; ++i) {
    const Entry& e = c.entries[static_cast<std::size_t>(i)];
    if (e.camera == camera.Handle() && e.finger == touch.fingerId && e.position.x == touch.position.x &&
        e.position.y == touch.position.y)
      return e.hit;
  }
  ++c.casts;
  std::optional<RaycastHit> hit = Physics::RaycastFromCamera(camera, touch.position);
  // Misses are stored too, so an empty answer is not cast again this frame.
  if (c.used < MAX_RAYS) c.entries[static_cast<std::size_t>(c.used++)] = Entry{camera.Handle(), touch.fingerId, touch.position, hit};
  return hit;
}

long long TouchRays::castCount() { return TheCache().casts; }

}  // namespace tv
