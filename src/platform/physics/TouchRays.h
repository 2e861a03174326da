#pragma once
// TouchRays: the first collider under a touch, seen from a camera, cast once
// per touch and camera in a frame and shared by every asker: the puzzles in
// range all test the same touches, and each cast costs a trip through the
// collision world. The answer is the world as it was at the frame's first
// ask; a collider moved later in the same frame is seen from the next frame.
// Fixed storage (MAX_RAYS casts a frame; past that, casts are not kept), so
// asking allocates nothing. Main thread only.
#include <optional>

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace tv {

class TouchRays {
 public:
  static constexpr int MAX_RAYS = 16;

  // Physics::RaycastFromCamera(camera, touch.position), from the frame's cache.
  static std::optional<RaycastHit> FirstHit(const Camera& camera, const Touch& touch);
  // Casts made (not answered from the cache) since the start; for tests.
  static long long castCount();
};

}  // namespace tv
