#pragma once
// The preferences store on disk: one JSON file per user holding an object
// of text values, `<directory>/prefs.json`.
//
// Writing (Flush) never leaves a half-written store behind:
//   prefs.json.tmp is written and fsynced, the current prefs.json becomes
//   prefs.json.bak (the previous good file), the temp file is renamed to
//   prefs.json, and the directory is fsynced.
// After a crash or power loss at any point a later open therefore finds the
// old content (in prefs.json, or in prefs.json.bak when prefs.json is gone)
// or the new content. An fsync failure fails the Flush; it is not retried.
//
// Opening never fails: a leftover temp file is removed; a prefs.json that
// cannot be read or parsed is renamed to prefs.json.corrupt-<UTC time>
// (kept, never overwritten) with one log line, and the backup is used if it
// is readable, otherwise the store starts empty.
//
// One store object per file at a time. Not thread-safe (main thread).
// The FileOps passed in must outlive the store.
#include <map>
#include <string>

#include "platform/storage/FileOps.h"
#include "platform/storage/IPreferencesStore.h"

namespace tv {

class PreferencesStore final : public IPreferencesStore {
 public:
  static constexpr const char* FILE_NAME = "prefs.json";
  static constexpr unsigned FILE_MODE = 0600;

  // $XDG_DATA_HOME/tovrin when that is an absolute path, else
  // $HOME/.local/share/tovrin (the password database's home if HOME is
  // unset). The directory is created by the first Flush.
  static std::string DefaultDirectory();
  // Where the game keeps its data: config "data_dir" (--data-dir) when set
  // and not empty, else DefaultDirectory().
  static std::string DataDirectory();

  explicit PreferencesStore(std::string directory);
  PreferencesStore(std::string directory, FileOps& ops);

  std::string Get(std::string_view key, std::string_view defaultValue) const override;
  bool Has(std::string_view key) const override;
  Status Set(std::string_view key, std::string_view value) override;
  bool Delete(std::string_view key) override;
  Status Flush() override;

  std::size_t Size() const { return _values.size(); }
  const std::string& FilePath() const { return _path; }
  std::string BackupPath() const { return _path + ".bak"; }
  std::string TempPath() const { return _path + ".tmp"; }

 private:
  void Open();
  // Reads and parses one candidate file; a damaged one is moved aside.
  bool TryLoad(const std::string& path);
  void MoveAside(const std::string& path);
  Status WriteTemp(const std::string& text);

  std::string _directory;
  std::string _path;
  FileOps& _ops;
  std::map<std::string, std::string, std::less<>> _values;
  bool _directoryReady = false;
};

}  // namespace tv
