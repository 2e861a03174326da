#pragma once
// Pure helpers for the remote settings answer: a text of entries separated by
// ";", each a key and a value separated by ":". No state, no I/O apart from
// the log lines noted below; safe on any thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Seconds between downloads of the remote settings.
constexpr std::int64_t REMOTE_SETTINGS_INTERVAL_SECONDS = 86400;

// Whole seconds since 1970-01-01 00:00 UTC, fractions cut off.
std::int64_t UnixTimeNow();

// Splits an answer into key/value pairs. Keys and values are kept exactly as
// sent (no trimming). Only an entry with exactly one ":" counts; a key seen
// again replaces the earlier value. An empty text gives an empty map and one
// warning; ignored malformed entries give one warning per call (counting
// them, never quoting the server's text).
std::map<std::string, std::string> SplitDataFromRequest(std::string_view data);

// An optionally signed decimal integer with surrounding white space allowed,
// within the 32-bit range; anything else (empty, trailing text, overflow) is
// nullopt.
std::optional<std::int32_t> ParseSettingsInteger(std::string_view text);

// The "ads" value: pieces separated by ","; each piece that parses is kept in
// order, the others are skipped (one warning per call if any were). An empty
// result means "leave the thresholds as they are".
std::vector<std::int32_t> ParseMistakeThresholds(std::string_view value);

// The "hints" value: the first piece is the hint count, the second the hint
// timer. Parsing stops at the first piece that fails or is missing, so a count
// may come without a timer; one warning when the value is incomplete.
struct HintSettings {
  std::optional<std::int32_t> count;
  std::optional<std::int32_t> timer;
};
HintSettings ParseHintSettings(std::string_view value);

// True when the last successful download (`lastOnlineDataCheck`, Unix
// seconds) is more than REMOTE_SETTINGS_INTERVAL_SECONDS before `now`.
// Exactly the interval later is not yet due. Never overflows, whatever the
// stored value.
bool IsRemoteSettingsDownloadDue(std::int64_t lastOnlineDataCheck, std::int64_t now);

}  // namespace tv
