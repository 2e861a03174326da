#pragma once
// Frame time and application-wide settings, written by the World once per
// frame and read by everyone (main thread).
#include <cstdint>

namespace tv {

struct Time {
  // Game time of this frame in seconds: > 0 and at most MAX_DELTA_TIME, so a
  // return from the background does not finish every fade in one frame.
  static inline float deltaTime = 1.0f / 60.0f;
  // Game time at the start of this frame (sum of the deltas so far).
  static inline double time = 0.0;
  static inline int64_t frameCount = 0;
  // Wall-clock seconds since start, for timings only (never for game logic).
  static inline double realtimeSinceStartup = 0.0;
  static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;
  static constexpr float MIN_DELTA_TIME = 1e-6f;
};

struct Application {
  // Frames per second the frame limiter aims for; <= 0 means the platform
  // default (60).
  static inline int targetFrameRate = -1;
  // While true the screen saver / display sleep is held off.
  static inline bool keepScreenAwake = false;
  static inline bool isHeadless = false;
  static inline bool isFocused = true;
};

}  // namespace tv
