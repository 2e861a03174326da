/*
 * Paces a loop against a moving deadline. The first call after construction or SetTargetFps only
 * sets that deadline; later ones sleep up to it and push it on by one period.
 */
#include "platform/render/FrameLimiter.h"

#include <thread>

namespace tv {

FrameLimiter::FrameLimiter(double targetFps, NowFn now, SleepFn sleep)
    : _fps(targetFps), _now(std::move(now)), _sleep(std::move(sleep)) {
  if (!_now) _now = [] { return Clock::now(); };
  if (!_sleep) _sleep = [](Clock::duration d) { std::this_thread::sleep_for(d); };
}

void FrameLimiter::SetTargetFps(double fps) {
  _fps = fps;
  _started = false;
}

FrameLimiter::Clock::duration FrameLimiter::WaitForNextFrame() {
  if (!(_fps > 0.0)) return Clock::duration::zero();
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _fps));
  const auto now = _now();
  if (!_started) {
    _started = true;
    _deadline = now + period;
    return Clock::duration::zero();
  }
  if (now > _deadline + period) {
    _deadline = now + period;
    return Clock::duration::zero();
  }
  Clock::duration slept = Clock::duration::zero();
  if (now < _deadline) {
    slept = _deadline - now;
    _sleep(slept);
  }
  // Advancing from the old deadline absorbs small delays: with a 10 ms period and deadline 100,
  // arriving at 104 sets 110, leaving 6 ms.
  _deadline += period;
  return slept;
}

}  // namespace tv
