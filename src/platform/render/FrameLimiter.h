#pragma once
// Keeps the frame loop at a target rate by sleeping until the next frame's
// deadline. Needed because a virtual X server has no vertical blank, so swap
// intervals may return at once. The clock and the sleep are injectable so the
// scheduling can be tested without waiting.
// Not thread-safe: one limiter per frame loop.
#include <chrono>
#include <functional>

namespace tv {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFn = std::function<Clock::time_point()>;
  using SleepFn = std::function<void(Clock::duration)>;

  // targetFps <= 0 disables limiting (WaitForNextFrame returns at once).
  explicit FrameLimiter(double targetFps = 60.0, NowFn now = {}, SleepFn sleep = {});

  void SetTargetFps(double fps);
  double TargetFps() const { return _fps; }

  // Sleeps until one frame period after the previous deadline. When the loop
  // has fallen more than one period behind (a stall, a debugger, a return from
  // the background) the schedule restarts from now instead of racing to catch up.
  // Returns the time slept.
  Clock::duration WaitForNextFrame();

 private:
  double _fps;
  NowFn _now;
  SleepFn _sleep;
  Clock::time_point _deadline{};
  bool _started = false;
};

}  // namespace tv
