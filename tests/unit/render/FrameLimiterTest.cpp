#include "platform/render/FrameLimiter.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tv {
namespace {

using namespace std::chrono_literals;

// A fake clock: sleeping advances it, so the schedule is checked without waiting.
struct FakeClock {
  FrameLimiter::Clock::time_point now{};
  std::vector<FrameLimiter::Clock::duration> sleeps;
  FrameLimiter Make(double fps) {
    return FrameLimiter(
        fps, [this] { return now; },
        [this](FrameLimiter::Clock::duration d) {
          sleeps.push_back(d);
          now += d;
        });
  }
};

TEST(FrameLimiter, SleepsTheRestOfEachPeriod) {
  FakeClock clock;
  FrameLimiter limiter = clock.Make(50.0);  // 20 ms
  limiter.WaitForNextFrame();
  clock.now += 5ms;  // a 5 ms frame
  EXPECT_EQ(limiter.WaitForNextFrame(), 15ms);
  clock.now += 12ms;
  EXPECT_EQ(limiter.WaitForNextFrame(), 8ms);
}

TEST(FrameLimiter, ASlowFrameIsNotFollowedByASleep) {
  FakeClock clock;
  FrameLimiter limiter = clock.Make(50.0);
  limiter.WaitForNextFrame();
  clock.now += 25ms;
  EXPECT_EQ(limiter.WaitForNextFrame(), 0ms);
  // The deadline stayed on the grid: the next frame gets the 15 ms left.
  clock.now += 0ms;
  EXPECT_EQ(limiter.WaitForNextFrame(), 15ms);
}

TEST(FrameLimiter, AStallRestartsTheScheduleInsteadOfRacing) {
  FakeClock clock;
  FrameLimiter limiter = clock.Make(50.0);
  limiter.WaitForNextFrame();
  clock.now += 2s;
  EXPECT_EQ(limiter.WaitForNextFrame(), 0ms);
  clock.now += 1ms;
  EXPECT_EQ(limiter.WaitForNextFrame(), 19ms);
}

TEST(FrameLimiter, ZeroOrNegativeRateDoesNotLimit) {
  for (double fps : {0.0, -5.0}) {
    FakeClock clock;
    FrameLimiter limiter = clock.Make(fps);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.WaitForNextFrame(), 0ms);
    EXPECT_TRUE(clock.sleeps.empty());
  }
}

}  // namespace
}  // namespace tv
