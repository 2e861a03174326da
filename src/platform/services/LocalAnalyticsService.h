#pragma once
// Analytics service that keeps events on this machine: each event is appended
// as one JSON line {"t":<unix seconds with fraction>,"event":"<name>"} to
// analytics.jsonl in the data directory (created when missing). The file is
// opened for each event, so lines are complete even if the game is killed.
//
// The readiness answer comes from a worker thread started by CheckReadiness();
// in unavailable mode (for tests and for running without analytics) it says
// so with the configured status, and SendEvent then writes nothing.
//
// Threads: construct, SendEvent, CheckReadiness and Shutdown on the main thread.
// Lifetime: the destructor calls Shutdown(), joining the worker.
#include <filesystem>
#include <string>
#include <thread>

#include "platform/services/AnalyticsService.h"

namespace tv {

class LocalAnalyticsService final : public AnalyticsService {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  struct Options {
    bool available = true;
    // Reported with an unavailable answer.
    std::string unavailableStatus = "local analytics disabled";
  };

  explicit LocalAnalyticsService(std::filesystem::path dataDir);
  LocalAnalyticsService(std::filesystem::path dataDir, Options options);
  ~LocalAnalyticsService() override;
  LocalAnalyticsService(const LocalAnalyticsService&) = delete;
  LocalAnalyticsService& operator=(const LocalAnalyticsService&) = delete;

  void CheckReadiness(ReadinessCallback callback) override;
  void SendEvent(std::string_view name) override;
  void Shutdown() override;

  const std::filesystem::path& FilePath() const { return _file; }

  // The JSON line written for an event at `unixSeconds` (no line break).
  // Invalid UTF-8 in the name is replaced, never passed through.
  static std::string FormatLine(double unixSeconds, std::string_view name);

 private:
  std::filesystem::path _dir;
  std::filesystem::path _file;
  Options _options;
  std::thread _worker;
};

}  // namespace tv
