/*
 * Holds the logger's process-wide state and sends each line to stderr, the optional capture and a
 * bounded history, all under one mutex. The level is atomic and read without that mutex, so
 * callers can test Enabled cheaply before building a message; Write itself does not filter.
 */
#include "platform/base/Log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

namespace tv {
namespace {
std::mutex g_mutex;
std::atomic<int> g_level{static_cast<int>(LogLevel::Info)};
std::function<double()> g_time;
// Not owned: the vector must outlive its use here, until SetCapture replaces the pointer.
std::vector<std::string>* g_capture = nullptr;
std::deque<std::string> g_recent;
std::set<std::string, std::less<>> g_once;
constexpr size_t kRecentMax = 20000;

const char* Tag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

namespace log {
void SetLevel(LogLevel level) { g_level = static_cast<int>(level); }
LogLevel Level() { return static_cast<LogLevel>(g_level.load()); }
bool Enabled(LogLevel level) { return static_cast<int>(level) >= g_level.load(); }

bool ParseLevel(std::string_view t, LogLevel& out) {
  if (t == "debug") out = LogLevel::Debug;
  else if (t == "info") out = LogLevel::Info;
  else if (t == "warning" || t == "warn") out = LogLevel::Warning;
  else if (t == "error") out = LogLevel::Error;
  else if (t == "off") out = LogLevel::Off;
  else return false;
  return true;
}

void SetTimeSource(std::function<double()> source) {
  std::lock_guard lock(g_mutex);
  g_time = std::move(source);
}

void Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(g_mutex);
  // The time source runs with g_mutex held, so it must not log or call back into functions that
  // lock it.
  double t = g_time ? g_time() : 0.0;
  char prefix[64];
  // At 12.345 seconds a warning starts with `[   12.345] warning: `.
  std::snprintf(prefix, sizeof prefix, "[%9.3f] %s: ", t, Tag(level));
  std::string line = prefix;
  line.append(message);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (g_capture) g_capture->push_back(line);
  // Moved last, since stderr and the capture need the line first.
  g_recent.push_back(std::move(line));
  if (g_recent.size() > kRecentMax) g_recent.pop_front();
}

void SetCapture(std::vector<std::string>* lines) {
  std::lock_guard lock(g_mutex);
  g_capture = lines;
}

std::vector<std::string> RecentLines() {
  std::lock_guard lock(g_mutex);
  return {g_recent.begin(), g_recent.end()};
}

bool AnyLineContains(std::string_view text) {
  std::lock_guard lock(g_mutex);
  for (const auto& l : g_recent)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace log

bool LogOnce(std::string_view key, std::string_view message, LogLevel level) {
  {
    // The inner scope releases the mutex before Write locks it again; std::mutex is not recursive.
    std::lock_guard lock(g_mutex);
    // The key is recorded even if the level is disabled, so lowering the level later does not
    // bring the message back.
    if (!g_once.emplace(key).second) return false;
  }
  if (log::Enabled(level)) log::Write(level, message);
  return true;
}

}  // namespace tv
