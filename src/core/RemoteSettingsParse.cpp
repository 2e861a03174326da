/*
 * Turns the text of a remote settings answer into typed values and decides when the next download
 * is due. SplitDataFromRequest cuts the answer into a map, whose values can then go to
 * ParseMistakeThresholds or ParseHintSettings; both read their numbers through
 * ParseSettingsInteger. Bad input never throws here: it is dropped, and the callers of
 * ParseSettingsInteger log it.
 */
#include "core/RemoteSettingsParse.h"

#include <charconv>
#include <chrono>
#include <limits>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace tv {
namespace {

// Splits at every `separator`, keeping empty pieces.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // n separators give n + 1 pieces, so the result is never empty: "" gives one empty piece and
  // "a;" gives "a" and "". The pieces are views into `text` and must not outlive it.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

std::int64_t UnixTimeNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // duration_cast truncates towards zero: fractions are cut off.
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

std::map<std::string, std::string> SplitDataFromRequest(std::string_view data) {
  std::map<std::string, std::string> result;
  if (data.empty()) {
    LogWarning("Remote settings: empty answer; nothing changes");
    return result;
  }
  int ignored = 0;
  for (const std::string_view entry : Split(data, ';')) {
    // "a:1" gives two parts and is stored; "a" gives one and "a:b:1" three, so both are counted as
    // ignored.
    const auto parts = Split(entry, ':');
    if (parts.size() == 2) {
      result[std::string(parts[0])] = std::string(parts[1]);
    } else if (!entry.empty()) {
      ++ignored;  // an empty piece is just a trailing or doubled ";"
    }
  }
  if (ignored > 0) LogWarning("Remote settings: ignored ", ignored, " malformed entr", ignored == 1 ? "y" : "ies");
  return result;
}

std::optional<std::int32_t> ParseSettingsInteger(std::string_view text) {
  std::string_view s = text::Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars takes a minus sign itself, so without this digit check "+-5" or "--5" would pass.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  // 64 bits wide, because the magnitude of -2147483648 does not fit in 32; the range is checked
  // once the sign is applied.
  std::int64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::vector<std::int32_t> ParseMistakeThresholds(std::string_view value) {
  std::vector<std::int32_t> numbers;
  int skipped = 0;
  for (const std::string_view piece : Split(value, ',')) {
    if (const auto n = ParseSettingsInteger(piece)) {
      numbers.push_back(*n);
    } else {
      // An empty value also lands here, as its one empty piece does not parse.
      ++skipped;
    }
  }
  if (skipped > 0) {
    LogWarning("Remote settings: skipped ", skipped, " unreadable mistake threshold(s)",
               numbers.empty() ? "; thresholds unchanged" : "");
  }
  return numbers;
}

HintSettings ParseHintSettings(std::string_view value) {
  HintSettings hints;
  const auto pieces = Split(value, ',');
  // Split returns at least one piece, so index 0 exists even for an empty value.
  hints.count = ParseSettingsInteger(pieces[0]);
  if (hints.count && pieces.size() > 1) hints.timer = ParseSettingsInteger(pieces[1]);
  if (!hints.count || !hints.timer) {
    LogWarning("Remote settings: hint numbers incomplete; ", hints.count ? "count applied, timer unchanged"
                                                                         : "hint numbers unchanged");
  }
  return hints;
}

bool IsRemoteSettingsDownloadDue(std::int64_t lastOnlineDataCheck, std::int64_t now) {
  // lastOnlineDataCheck + interval < now, rearranged so no stored value can overflow.
  if (lastOnlineDataCheck >= now) return false;
  // Unsigned, since the signed difference could overflow when the stored time is hugely negative.
  // An elapsed 86400 is not due, 86401 is.
  const auto elapsed = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(lastOnlineDataCheck);
  return elapsed > static_cast<std::uint64_t>(REMOTE_SETTINGS_INTERVAL_SECONDS);
}

}  // namespace tv
