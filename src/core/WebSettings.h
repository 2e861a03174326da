#pragma once
// WebSettings: at most once a day, downloads the game's tuning values from
// the settings server and copies them into the save record held by
// GameSettings — the mistake thresholds (linesMistakeCounts, with
// currentAdsCounterIndex clamped into the new table) and the two hint
// numbers (adsHintCount, adsHintTimer) — and stamps lastOnlineDataCheck.
//
// When the component first becomes active (Start) it starts DownloadSettings
// if the last successful download is more than 86400 s old (exactly 86400 s
// is not yet due). The request is a GET of Config "settings_server" +
// SETTINGS_PATH on Services::Http(), run by the client's worker; the
// sequence polls it once a frame and applies the answer on the main thread,
// so the frame never waits for the network. The record is changed in memory
// only; the next SaveAll writes it.
//
// Answer text: entries "key:value" separated by ";" (see
// RemoteSettingsParse.h); known keys "ads" (thresholds, comma separated,
// unreadable pieces skipped) and "hints" (count, timer).
//
// Failures change nothing and are retried at the next start, with one info
// line: no server configured, no network, a timeout, a refused link, an HTTP
// error status, an oversized or empty body, an answer holding neither "ads"
// nor "hints" (a garbled page), and an answer with a number outside its
// range (a threshold below 1, a hint figure below 0 or above its cap in the
// configuration). An answer with a known key stamps the download even when
// some of its numbers were unreadable.
//
// No serialised fields. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/SaveData.h"
#include "core/Singleton.h"
#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/http/HttpClient.h"

namespace tv {

// The caps of the hint figures an answer may set.
struct RemoteSettingsLimits {
  // Used only when the configuration does not name the caps.
  int hintCountMax = 100;
  int hintTimerMax = 86400;
};

class WebSettings : public Singleton<WebSettings> {
  TV_COMPONENT(WebSettings)

 public:
  static constexpr const char* SETTINGS_PATH = "/tovrin/get_settings.php";
  static constexpr long CONNECT_TIMEOUT_MS = 5000;
  static constexpr long TOTAL_TIMEOUT_MS = 10000;
  static constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;

  // Whole seconds since 1970-01-01 00:00 UTC.
  static std::int64_t UnixTimeNow();
  static std::map<std::string, std::string> SplitDataFromRequest(const std::string& data);

  // One request, applied to GameSettings' record when it succeeds. Started
  // by Start when due; may also be started on its own.
  Sequence DownloadSettings();

  // Config "settings_server" (trailing "/" dropped) + SETTINGS_PATH; empty
  // when no server is configured.
  static std::string SettingsUrl();
  // Timeouts 5 s connect / 10 s total, 64 KiB body cap, https only.
  static HttpOptions DefaultRequestOptions();

  // What an answer may set. Mistake thresholds are whole numbers of at
  // least MIN_MISTAKE_THRESHOLD (fewer would offer help after every
  // mistake); the hint figures lie in 0 ... their cap.
  static constexpr std::int32_t MIN_MISTAKE_THRESHOLD = 1;
  using Limits = RemoteSettingsLimits;
  // Config "remote_hint_count_max" and "remote_hint_timer_max".
  static Limits ConfiguredLimits();

  // Applies one answer to `data`, stamping it with `now`. Fails, changing
  // nothing, when the answer holds neither known key or when any number it
  // would set lies outside its range; the error is one line's text.
  static Status ApplySettings(SaveData& data, const std::string& body, std::int64_t now,
                              const Limits& limits = RemoteSettingsLimits{});

  // Test seams, set before the object is first activated: the request
  // options (a local plain-http server, shorter timeouts) and the clock
  // (empty: UnixTimeNow).
  HttpOptions requestOptions = DefaultRequestOptions();
  std::function<std::int64_t()> clock;

  // The download started by Start is still waiting for its answer.
  bool IsDownloading() const { return _download != 0 && IsSequenceRunning(_download); }
  // Whether Start found the download due and started it.
  bool downloadStarted() const { return _download != 0; }

  static void Reflect(Reflector<WebSettings>&) {}

 protected:
  void Start() override;

 private:
  std::int64_t Now() const { return clock ? clock() : UnixTimeNow(); }

  SequenceId _download = 0;
};

}  // namespace tv
