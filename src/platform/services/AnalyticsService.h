#pragma once
// The analytics event service as the game sees it: an asynchronous readiness
// check and fire-and-forget events sent by name, without parameters.
#include <functional>
#include <string>
#include <string_view>

namespace tv {

class AnalyticsService {
 public:
  // `available` true means events may be sent; otherwise `status` says why not,
  // in words fit for one log line.
  using ReadinessCallback = std::function<void(bool available, const std::string& status)>;

  virtual ~AnalyticsService() = default;

  // Starts the readiness check and returns at once. The callback runs exactly
  // once, LATER and on ANOTHER THREAD (never inside this call): it must only
  // touch thread-safe state (atomics). Whatever it captures must stay alive
  // until Shutdown() or destruction of the service, which wait for it.
  virtual void CheckReadiness(ReadinessCallback callback) = 0;

  // Sends one event. Main thread. Delivery failures are not reported.
  virtual void SendEvent(std::string_view name) = 0;

  // Waits for a pending readiness answer; afterwards no callback runs any more.
  virtual void Shutdown() = 0;
};

}  // namespace tv
