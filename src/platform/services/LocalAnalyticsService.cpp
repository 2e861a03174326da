/*
 * Appends analytics events to a local file and answers the readiness question from a worker
 * thread. The availability option, fixed at construction, drives both sides: it is the answer the
 * worker gives and the switch that lets events reach the file. Starting another check or shutting
 * down joins the previous worker first.
 */
#include "platform/services/LocalAnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/base/Log.h"

namespace tv {

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDir)
    : LocalAnalyticsService(std::move(dataDir), Options{}) {}

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDir, Options options)
    : _dir(std::move(dataDir)), _file(_dir / FILE_NAME), _options(std::move(options)) {}

LocalAnalyticsService::~LocalAnalyticsService() { Shutdown(); }

void LocalAnalyticsService::CheckReadiness(ReadinessCallback callback) {
  // One check per run is the rule; a second one first waits for the first.
  if (_worker.joinable()) _worker.join();
  // The worker gets its own copies of the answer and status, so it never reads members of this
  // object.
  const bool available = _options.available;
  const std::string status = available ? std::string("available") : _options.unavailableStatus;
  try {
    _worker = std::thread([callback = std::move(callback), available, status] {
      if (callback) callback(available, status);
    });
  } catch (const std::system_error& e) {
    LogError("Analytics: could not start the readiness check: ", e.what());
  }
}

void LocalAnalyticsService::Shutdown() {
  // The joinable test lets Shutdown run again from the destructor; destroying a std::thread that
  // is still joinable would terminate the program.
  if (_worker.joinable()) _worker.join();
}

std::string LocalAnalyticsService::FormatLine(double unixSeconds, std::string_view name) {
  nlohmann::ordered_json line;
  line["t"] = unixSeconds;
  line["event"] = std::string(name);
  // Indent -1 keeps the object on one line, and the replace handler stops dump from throwing on
  // invalid UTF-8.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LocalAnalyticsService::SendEvent(std::string_view name) {
  if (!_options.available) return;
  if (name.empty()) {
    LogWarning("Analytics: event without a name dropped");
    return;
  }
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string text = FormatLine(now, name) + "\n";

  std::error_code ec;
  std::filesystem::create_directories(_dir, ec);
  std::FILE* f = std::fopen(_file.c_str(), "ab");
  if (f == nullptr) {
    LogOnce("analytics-open", "Analytics: cannot open " + _file.string() + "; events are dropped");
    return;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fwrite may only fill the stream's buffer, so a full disk can first show up when fclose flushes
  // it.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) LogOnce("analytics-write", "Analytics: writing " + _file.string() + " failed");
}

}  // namespace tv
