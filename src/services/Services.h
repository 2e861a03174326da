#pragma once
// The process-wide platform services the game components use: the analytics
// event service, the rewarded-video ad service and the HTTP client.
//
// Each accessor answers the installed service, or creates the default the
// first time it is asked for one:
//   - analytics: a LocalAnalyticsService writing into the save record's
//     data directory (Config "data_dir", else the preferences store's default);
//   - ads: a LocalAdService (ready once initialised);
//   - HTTP: a NullHttpClient (offline). The application installs the real
//     client during start-up, on the main thread before any worker exists,
//     because the first one performs its library's process-wide set-up.
// Tests install their own (fakes, a client on a local server) before the
// components that use them become active.
//
// Ownership: shared. A component never keeps the reference it was given
// across frames; it asks again. Replacing a service does not shut the old
// one down: the caller who holds the returned previous service decides.
//
// Shutdown() shuts the installed analytics service (joining its readiness
// worker) and the HTTP client (aborting transfers, joining workers). The
// application calls it in its teardown, before the world dies; afterwards
// the HTTP client answers every request at once with a failure.
//
// Threads: main thread. The accessors are also guarded by a lock, so a stray
// call from elsewhere is safe, only not ordered.
#include <memory>

#include "platform/http/HttpClient.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"

namespace tv {

class Services {
 public:
  static AnalyticsService& Analytics();
  static AdService& Ads();
  static HttpClient& Http();

  // Install a service; nullptr goes back to creating the default on next use.
  // Each returns the previously installed one (nullptr if none was created).
  static std::shared_ptr<AnalyticsService> SetAnalytics(std::shared_ptr<AnalyticsService> service);
  static std::shared_ptr<AdService> SetAds(std::shared_ptr<AdService> service);
  static std::shared_ptr<HttpClient> SetHttp(std::shared_ptr<HttpClient> client);

  static void Shutdown();
};

}  // namespace tv
