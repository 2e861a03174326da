/*
 * Holds one shared pointer per platform service behind a single mutex. An accessor creates the
 * default when its slot is empty, a setter swaps the slot and hands back the old pointer, and
 * Shutdown stops analytics and HTTP without emptying their slots. The ad service has no part in
 * Shutdown.
 */
#include "services/Services.h"

#include <mutex>
#include <utility>

#include "platform/http/NullHttpClient.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/storage/PreferencesStore.h"

namespace tv {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<AnalyticsService> analytics;
  std::shared_ptr<AdService> ads;
  std::shared_ptr<HttpClient> http;
};

// A local static is built on first use, so the accessors do not depend on the order in which
// globals are initialised.
Installed& State() {
  static Installed state;
  return state;
}

}  // namespace

AnalyticsService& Services::Analytics() {
  Installed& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Checked and filled under the lock, so two first callers get the same object.
  if (!s.analytics) s.analytics = std::make_shared<LocalAnalyticsService>(PreferencesStore::DataDirectory());
  return *s.analytics;
}

AdService& Services::Ads() {
  Installed& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.ads) s.ads = std::make_shared<LocalAdService>();
  return *s.ads;
}

HttpClient& Services::Http() {
  Installed& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.http) s.http = std::make_shared<NullHttpClient>();
  return *s.http;
}

std::shared_ptr<AnalyticsService> Services::SetAnalytics(std::shared_ptr<AnalyticsService> service) {
  Installed& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The old pointer leaves with the caller, so the replaced service is not destroyed while the
  // lock is held.
  return std::exchange(s.analytics, std::move(service));
}

std::shared_ptr<AdService> Services::SetAds(std::shared_ptr<AdService> service) {
  Installed& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::exchange(s.ads, std::move(service));
}

std::shared_ptr<HttpClient> Services::SetHttp(std::shared_ptr<HttpClient> client) {
  Installed& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::exchange(s.http, std::move(client));
}

void Services::Shutdown() {
  std::shared_ptr<AnalyticsService> analytics;
  std::shared_ptr<HttpClient> http;
  {
    Installed& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Copied, not moved out: later accessor calls still get the same objects, by then shut down.
    analytics = s.analytics;
    http = s.http;
  }
  // Outside the lock: joining a worker must never wait on an accessor.
  if (analytics) analytics->Shutdown();
  if (http) http->Shutdown();
}

}  // namespace tv
