#pragma once
// One log line per call, to stderr, prefixed by the game time ("[12.345] ").
// Thread-safe. Tests install a capture to assert on lines.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace log {

void SetLevel(LogLevel level);
LogLevel Level();
bool Enabled(LogLevel level);
// Parses "debug", "info", "warning"/"warn", "error", "off"; false if unknown.
bool ParseLevel(std::string_view text, LogLevel& out);

// Where the time prefix comes from (the engine installs game time).
void SetTimeSource(std::function<double()> source);

void Write(LogLevel level, std::string_view message);

// Every line written (at or above the level) is also appended here while set.
// Used by tests and by the headless driver's `expect log`.
void SetCapture(std::vector<std::string>* lines);
// Lines written since start, kept for `dump log` and `expect log` (bounded).
std::vector<std::string> RecentLines();
bool AnyLineContains(std::string_view text);

template <typename... Args>
std::string Concat(const Args&... args) {
  std::ostringstream s;
  (s << ... << args);
  return s.str();
}

}  // namespace log

template <typename... Args> void LogDebug(const Args&... a) {
  if (log::Enabled(LogLevel::Debug)) log::Write(LogLevel::Debug, log::Concat(a...));
}
template <typename... Args> void LogInfo(const Args&... a) {
  if (log::Enabled(LogLevel::Info)) log::Write(LogLevel::Info, log::Concat(a...));
}
template <typename... Args> void LogWarning(const Args&... a) {
  if (log::Enabled(LogLevel::Warning)) log::Write(LogLevel::Warning, log::Concat(a...));
}
template <typename... Args> void LogError(const Args&... a) {
  if (log::Enabled(LogLevel::Error)) log::Write(LogLevel::Error, log::Concat(a...));
}

// Logs a warning the first time `key` is seen in this process, then stays quiet.
bool LogOnce(std::string_view key, std::string_view message, LogLevel level = LogLevel::Warning);

}  // namespace tv
