/*
 * Downloads remote settings over HTTP and applies them to the save record held by GameSettings.
 * Start checks whether a download is due and launches the DownloadSettings sequence, which waits
 * for the answer and passes its body to ApplySettings. A failure at any step is logged and leaves
 * the record as it was.
 */
#include "core/WebSettings.h"

#include <algorithm>
#include <memory>

#include "core/GameSettings.h"
#include "core/RemoteSettingsParse.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "services/Services.h"

namespace tv {

// The tv:: prefix is required: the bare name would find this member and recurse.
std::int64_t WebSettings::UnixTimeNow() { return tv::UnixTimeNow(); }

std::map<std::string, std::string> WebSettings::SplitDataFromRequest(const std::string& data) {
  return tv::SplitDataFromRequest(data);
}

std::string WebSettings::SettingsUrl() {
  // Trailing slashes are stripped so that the path is joined the same way with or without them. A
  // value of nothing but slashes ends up empty and counts as no server.
  std::string server = Config::Global().GetString("settings_server", "");
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (server.empty()) return {};
  return server + SETTINGS_PATH;
}

HttpOptions WebSettings::DefaultRequestOptions() {
  HttpOptions options;
  options.connectTimeoutMs = CONNECT_TIMEOUT_MS;
  options.totalTimeoutMs = TOTAL_TIMEOUT_MS;
  options.maxBodyBytes = MAX_BODY_BYTES;
  options.allowPlainHttpForLoopback = false;
  return options;
}

WebSettings::Limits WebSettings::ConfiguredLimits() {
  Limits limits;
  const Config& config = Config::Global();
  // The struct's own default is passed as the fallback, so an absent key keeps it.
  limits.hintCountMax = config.GetInt("remote_hint_count_max", limits.hintCountMax);
  limits.hintTimerMax = config.GetInt("remote_hint_timer_max", limits.hintTimerMax);
  return limits;
}

Status WebSettings::ApplySettings(SaveData& data, const std::string& body, std::int64_t now, const Limits& limits) {
  const std::map<std::string, std::string> entries = tv::SplitDataFromRequest(body);
  const auto ads = entries.find("ads");
  const auto hints = entries.find("hints");
  if (ads == entries.end() && hints == entries.end())
    return Failure{"the settings server's answer holds no known setting"};

  // Everything is checked before anything is applied: one value outside its
  // range makes the whole answer count as garbled.
  std::vector<std::int32_t> thresholds;
  if (ads != entries.end()) {
    thresholds = ParseMistakeThresholds(ads->second);
    for (const std::int32_t t : thresholds)
      if (t < MIN_MISTAKE_THRESHOLD)
        return Failure{"the settings server's answer holds a mistake threshold below " +
                       std::to_string(MIN_MISTAKE_THRESHOLD)};
  }
  HintSettings parsed;
  if (hints != entries.end()) {
    parsed = ParseHintSettings(hints->second);
    auto outside = [](const std::optional<std::int32_t>& v, int max) { return v && (*v < 0 || *v > max); };
    // The timer is checked only when a count is present, matching the assignment below, which
    // ignores a timer that comes alone.
    if (outside(parsed.count, limits.hintCountMax) || (parsed.count && outside(parsed.timer, limits.hintTimerMax)))
      return Failure{"the settings server's answer holds a hint figure outside 0..." +
                     std::to_string(limits.hintCountMax) + " (count) or 0..." + std::to_string(limits.hintTimerMax) +
                     " (timer)"};
  }

  // An empty result leaves the current thresholds and index in place, and also keeps size() - 1
  // from wrapping around.
  if (!thresholds.empty()) {
    data.linesMistakeCounts = std::move(thresholds);
    const auto last = static_cast<std::int32_t>(data.linesMistakeCounts.size() - 1);
    // The new list may be shorter: index 5 with three thresholds becomes 2.
    data.currentAdsCounterIndex = std::clamp(data.currentAdsCounterIndex, 0, last);
  }
  if (parsed.count) data.adsHintCount = *parsed.count;
  if (parsed.count && parsed.timer) data.adsHintTimer = *parsed.timer;
  // Reached only when the answer was accepted, so a refused one does not count as a check.
  data.lastOnlineDataCheck = now;
  return {};
}

void WebSettings::Start() {
  // A nonzero handle means the sequence was already started, so a repeated Start does not launch a
  // second download.
  if (_download != 0) return;
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("WebSettings: no GameSettings; the remote settings are not checked");
    return;
  }
  if (!IsRemoteSettingsDownloadDue(settings->saveData.lastOnlineDataCheck, Now())) return;
  _download = StartSequence(DownloadSettings());
}

Sequence WebSettings::DownloadSettings() {
  const std::string url = SettingsUrl();
  if (url.empty()) {
    LogInfo("WebSettings: no settings server is configured; the remote settings stay as they are");
    co_return;
  }
  std::shared_ptr<HttpRequest> request = Services::Http().Get(url, requestOptions);
  // The lambda holds its own shared_ptr, so the request lives as long as the condition is polled.
  std::function<bool()> done = [request] { return request->IsDone(); };
  co_await Until(done);

  // A reference into the request, valid because the local shared_ptr lives until the sequence
  // ends.
  const HttpResult& result = request->Result();
  if (!result.ok) {
    LogInfo("WebSettings: the remote settings were not downloaded (", result.error.empty() ? "no answer" : result.error,
            "); they stay as they are until the next start");
    co_return;
  }
  if (result.body.empty()) {
    LogInfo("WebSettings: the settings server answered without a body; the remote settings stay as they are");
    co_return;
  }
  // Resolved after the wait: the record's holder may have gone meanwhile.
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("WebSettings: GameSettings is gone; the downloaded settings are dropped");
    co_return;
  }
  if (Status applied = ApplySettings(settings->saveData, result.body, Now(), ConfiguredLimits()); !applied.ok())
    LogInfo("WebSettings: ", applied.error(), "; nothing changes until the next start");
}

}  // namespace tv
