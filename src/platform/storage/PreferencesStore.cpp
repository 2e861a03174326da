/*
 * Holds all preferences in a map, loaded once at construction and written back whole as a JSON
 * object. Loading tries the main file, then the backup, then starts empty; a file that cannot be
 * read or parsed is renamed aside rather than overwritten. Flush writes and syncs a temp file
 * before touching the main one, turns the main file into the backup, and renames the temp file
 * into place. Set and Delete therefore reach the disk only through Flush.
 */
#include "platform/storage/PreferencesStore.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/storage/PosixFileOps.h"
#include "platform/storage/StoreText.h"

namespace tv {

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

// All or nothing: a syntax error, a top level that is not an object or a single non-string value
// rejects the whole text. The false argument makes the parser return a discarded value instead of
// throwing.
std::optional<Values> Parse(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  Values values;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return std::nullopt;
    values.emplace(key, value.get<std::string>());
  }
  return values;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

std::string HomeDirectory() {
  // An empty HOME counts as unset and falls through to the user database, then to the current
  // directory.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string PreferencesStore::DefaultDirectory() {
  namespace fs = std::filesystem;
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
    return (fs::path(xdg) / "tovrin").string();
  return (fs::path(HomeDirectory()) / ".local" / "share" / "tovrin").string();
}

std::string PreferencesStore::DataDirectory() {
  std::string dir = Config::Global().GetString("data_dir", "");
  return dir.empty() ? DefaultDirectory() : dir;
}

PreferencesStore::PreferencesStore(std::string directory) : PreferencesStore(std::move(directory), PosixFileOps::Instance()) {}

PreferencesStore::PreferencesStore(std::string directory, FileOps& ops)
    : _directory(std::move(directory)), _path((std::filesystem::path(_directory) / FILE_NAME).string()), _ops(ops) {
  Open();
}

void PreferencesStore::Open() {
  // A temp file is only ever a write that did not finish.
  if (_ops.Exists(TempPath())) {
    if (Status s = _ops.Unlink(TempPath()); !s.ok()) LogWarning("Preferences: cannot remove stale temp file: ", s.error());
  }
  if (TryLoad(_path)) return;
  // Reached when the main file is absent or was rejected. If it is gone from its name, the next
  // Flush has nothing to rename over this backup, so the backup survives until a later one.
  if (_ops.Exists(BackupPath()) && TryLoad(BackupPath())) {
    LogWarning("Preferences: using the backup ", BackupPath());
    return;
  }
  _values.clear();
}

// Replaces _values only on full success. False covers both a missing file, which is silent, and a
// broken one, which is logged and moved aside.
bool PreferencesStore::TryLoad(const std::string& path) {
  auto text = _ops.Read(path);
  if (!text.ok()) {
    LogError("Preferences: ", text.error());
    MoveAside(path);
    return false;
  }
  if (!text.value()) return false;
  auto values = Parse(*text.value());
  if (!values) {
    MoveAside(path);
    return false;
  }
  _values = std::move(*values);
  return true;
}

void PreferencesStore::MoveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string target = base;
  // The stamp has whole seconds, so a second rejected file in the same second would collide; it
  // gets "-1", then "-2", instead of replacing the earlier copy.
  for (int n = 1; _ops.Exists(target); ++n) target = base + "-" + std::to_string(n);
  Status moved = _ops.Rename(path, target);
  // The rename survives a power loss only once the directory itself is synced.
  if (moved.ok()) moved = _ops.FsyncDir(_directory);
  if (moved.ok())
    LogError("Preferences: ", path, " is unreadable; kept as ", target, ", starting without it");
  else
    LogError("Preferences: ", path, " is unreadable and could not be moved aside (", moved.error(), ")");
}

std::string PreferencesStore::Get(std::string_view key, std::string_view defaultValue) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::string(defaultValue) : it->second;
}

bool PreferencesStore::Has(std::string_view key) const { return _values.find(key) != _values.end(); }

Status PreferencesStore::Set(std::string_view key, std::string_view value) {
  if (Status s = CheckStoreText(key, value); !s.ok()) return s;
  _values.insert_or_assign(std::string(key), std::string(value));
  return {};
}

bool PreferencesStore::Delete(std::string_view key) {
  const auto it = _values.find(key);
  if (it == _values.end()) return false;
  _values.erase(it);
  return true;
}

// Leaves a complete, synced temp file or reports the first error and tries to remove it. The sync
// must come before Flush renames the file, or a crash could leave the final name on missing data.
Status PreferencesStore::WriteTemp(const std::string& text) {
  auto handle = _ops.OpenForWrite(TempPath(), FILE_MODE);
  if (!handle.ok()) return Failure{handle.error()};
  Status status = _ops.Write(handle.value(), text);
  if (status.ok()) status = _ops.Fsync(handle.value());
  // Close runs even after a failed write or sync, since the handle must be released exactly once;
  // its own error counts only if nothing failed earlier.
  Status closed = _ops.Close(handle.value());
  if (status.ok()) status = closed;
  if (!status.ok()) (void)_ops.Unlink(TempPath());
  return status;
}

Status PreferencesStore::Flush() {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : _values) json[key] = value;
  // dump throws on invalid UTF-8 by default, which is why Set checks text before storing it.
  const std::string text = json.dump();

  // The directory is made once per store; after any failure it is checked
  // again, in case it was removed under us.
  if (!_directoryReady) {
    if (Status s = _ops.MakeDirectories(_directory); !s.ok()) return s;
    _directoryReady = true;
  }
  // Up to here the main file and backup are untouched, so a full disk costs nothing already saved.
  if (Status s = WriteTemp(text); !s.ok()) {
    _directoryReady = false;
    return s;
  }
  // prefs.json -> prefs.json.bak keeps the last good file; a crash right
  // after it leaves only the backup, which Open falls back to.
  if (_ops.Exists(_path)) {
    if (Status s = _ops.Rename(_path, BackupPath()); !s.ok()) {
      (void)_ops.Unlink(TempPath());
      return s;
    }
  }
  if (Status s = _ops.Rename(TempPath(), _path); !s.ok()) {
    (void)_ops.Unlink(TempPath());
    // Puts the previous file back under its own name, but only while that name is free, so an
    // existing main file is never replaced by the older backup.
    if (_ops.Exists(BackupPath()) && !_ops.Exists(_path)) (void)_ops.Rename(BackupPath(), _path);
    return s;
  }
  // One directory sync covers both renames, as they happen in the same directory.
  return _ops.FsyncDir(_directory);
}

}  // namespace tv

