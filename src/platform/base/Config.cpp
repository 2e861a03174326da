/*
 * Parses `key = value` text into a mutex-guarded map and answers typed lookups from it, with the
 * environment taking precedence. LoadFile checks the size, reads the bytes and passes them to
 * LoadText, which collects the pairs in a local map and merges them under the lock only after the
 * last line has parsed, so a failed load leaves the stored values untouched. The getters go
 * through Find and convert the copy it returns, so they hold no lock while parsing or logging.
 */
#include "platform/base/Config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace tv {

namespace {

constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

bool ValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    // The cast matters because std::isalnum is undefined for a negative char, which a byte above
    // 0x7F can be.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Config& Config::Global() {
  static Config instance;
  return instance;
}

Status Config::LoadFile(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    LogWarning("Config: cannot read ", path, ": ", ec.message(), "; keeping the current values");
    return Failure{"cannot read " + path + ": " + ec.message()};
  }
  // Checked before reading, so an oversized file is never pulled into memory; exactly 1048576
  // bytes still passes.
  if (size > MAX_FILE_BYTES) {
    LogWarning("Config: ", path, " is larger than 1 MiB; keeping the current values");
    return Failure{path + " is larger than 1 MiB"};
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open leaves `in` neither good nor at end of file and is caught here. An empty file
  // sets the fail bit on `text` instead, so it loads successfully with no values.
  if (!in.good() && !in.eof()) {
    LogWarning("Config: cannot read ", path, "; keeping the current values");
    return Failure{"cannot read " + path};
  }
  return LoadText(text.str(), path);
}

Status Config::LoadText(std::string_view text, std::string_view origin) {
  // A UTF-8 byte order mark would otherwise stick to the first line and make its key invalid.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::map<std::string, std::string, std::less<>> parsed;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text::Trim(text.substr(0, end));
    // The last line may lack a newline; emptying the view then ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') continue;
    // Splits at the first '=', so `a=b=c` gives key `a` and value `b=c`.
    const auto eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? line : text::Trim(line.substr(0, eq));
    if (eq == std::string_view::npos || !ValidKey(key)) {
      // The message gives only origin and line number, because the line's text may hold a secret.
      const std::string where = std::string(origin) + ":" + std::to_string(lineNumber);
      LogWarning("Config: ", where, ": expected `key = value`; keeping the current values");
      return Failure{where + ": expected `key = value`"};
    }
    std::string_view value = text::Trim(line.substr(eq + 1));
    // Runs after trimming, so only spaces inside the quotes survive. The size test keeps a lone
    // quote character as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // A key repeated within one text keeps its last value.
    parsed[std::string(key)] = std::string(value);
  }
  std::lock_guard lock(_mutex);
  for (auto& [key, value] : parsed) _values[key] = std::move(value);
  return {};
}

void Config::Set(const std::string& key, const std::string& value) {
  std::lock_guard lock(_mutex);
  _values[key] = value;
}

void Config::Clear() {
  std::lock_guard lock(_mutex);
  _values.clear();
}

std::string Config::EnvironmentName(std::string_view key) {
  std::string name = "TOVRIN_";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    // For example `ad.game-id` becomes TOVRIN_AD_GAME_ID, so keys that differ only in case or
    // punctuation share one variable.
    name += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
  }
  return name;
}

std::optional<std::string> Config::Find(std::string_view key) const {
  // A variable that is set but empty still wins over the stored value. The mutex guards only the
  // map, so the environment is read before locking.
  if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
  std::lock_guard lock(_mutex);
  const auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

std::string Config::GetString(std::string_view key, std::string_view fallback) const {
  auto value = Find(key);
  return value ? std::move(*value) : std::string(fallback);
}

int Config::GetInt(std::string_view key, int fallback) const {
  const auto value = Find(key);
  if (!value) return fallback;
  std::string_view text = text::Trim(*value);
  // std::from_chars accepts a leading minus but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int result = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
  // The whole text must be consumed: `12px` parses as 12 but stops early and is refused, and
  // 3000000000 fails as out of range for a 32-bit int.
  if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) {
    LogWarning("Config: ", key, " is not a whole number in ", std::numeric_limits<int>::min(), "...",
               std::numeric_limits<int>::max(), "; using the default");
    return fallback;
  }
  return result;
}

bool Config::GetBool(std::string_view key, bool fallback) const {
  const auto value = Find(key);
  if (!value) return fallback;
  const std::string text = text::ToLower(text::Trim(*value));
  if (text == "on" || text == "true" || text == "yes" || text == "1") return true;
  if (text == "off" || text == "false" || text == "no" || text == "0") return false;
  LogWarning("Config: ", key, " is not on/off; using the default");
  return fallback;
}

Result<std::vector<std::uint8_t>> Config::GetHexBytes(std::string_view key, std::size_t size) const {
  const auto value = Find(key);
  if (!value) return Failure{"configuration value " + std::string(key) + " is not set"};
  const std::string_view text = text::Trim(*value);
  const std::string expected = std::to_string(size * 2) + " hexadecimal digits";
  // This exact length check keeps both digit reads below in bounds; a size of 16 needs 32 digits.
  if (text.size() != size * 2) return Failure{"configuration value " + std::string(key) + " must be " + expected};
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return Failure{"configuration value " + std::string(key) + " must be " + expected};
    // The high digit comes first: `1f` gives 1 * 16 + 15 = 31.
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return bytes;
}

std::string Config::DefaultPath() {
  namespace fs = std::filesystem;
  const fs::path relative = fs::path("assets") / "config" / "tovrin.conf";
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc/self/exe the path stays relative to the working directory.
  const fs::path besideExe = ec ? relative : exe.parent_path() / relative;
  if (fs::exists(besideExe, ec)) return besideExe.string();
#ifdef TOVRIN_DEFAULT_CONFIG
  return TOVRIN_DEFAULT_CONFIG;
#else
  return besideExe.string();
#endif
}

}  // namespace tv
