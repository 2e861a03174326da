#pragma once
// The build's configuration values: the preferences store's AES key and IV,
// the settings server, the ad game id, the package id, the store link form
// and the analytics switch.
//
// Sources, strongest first:
//   1. the environment: key "aes_key" is read from TOVRIN_AES_KEY
//      (TOVRIN_ + the key in capitals, any other character as '_');
//   2. values loaded with LoadFile / LoadText or put with Set (a later load
//      replaces earlier values key by key);
//   3. the fallback passed to the getter.
// The defaults live in assets/config/tovrin.conf (DefaultPath()), never in
// code.
//
// File format (INI style): one `key = value` per line; blank lines and lines
// starting with '#' or ';' are skipped; `[section]` lines are accepted and
// ignored; a value may be wrapped in double quotes to keep surrounding
// spaces. Keys are case-sensitive.
//
// Values are never logged, only key names: some of them are secrets.
// Thread-safe: every member may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tv {

class Config {
 public:
  // The process-wide instance the application loads at start-up.
  static Config& Global();

  // Reads and applies a file. On any error (missing, unreadable, malformed
  // line, larger than 1 MiB) nothing changes, one line is logged and the
  // error names the file and line.
  Status LoadFile(const std::string& path);
  // Same for text already in memory; `origin` names it in errors.
  Status LoadText(std::string_view text, std::string_view origin);

  void Set(const std::string& key, const std::string& value);
  void Clear();

  // The value after the environment override, or nothing.
  std::optional<std::string> Find(std::string_view key) const;

  std::string GetString(std::string_view key, std::string_view fallback) const;
  // Decimal, optional sign; a value that is not a whole int logs the key
  // name and gives the fallback.
  int GetInt(std::string_view key, int fallback) const;
  // on/off, true/false, yes/no, 1/0 in any letter case; anything else logs
  // the key name and gives the fallback.
  bool GetBool(std::string_view key, bool fallback) const;
  // A value given as hexadecimal digits (2 per byte) that must decode to
  // exactly `size` bytes. The error names the key, never the value.
  Result<std::vector<std::uint8_t>> GetHexBytes(std::string_view key, std::size_t size) const;

  // "TOVRIN_" + the key in capitals.
  static std::string EnvironmentName(std::string_view key);
  // assets/config/tovrin.conf next to the executable if it exists, else the
  // source tree's copy recorded at build time (also when neither exists, so
  // the load error names a meaningful path).
  static std::string DefaultPath();

 private:
  mutable std::mutex _mutex;
  std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace tv
