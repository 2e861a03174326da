#pragma once
// The file operations the preferences store performs, behind one seam so
// tests can inject failures and model a power loss at any step.
//
// Paths are plain strings; handles come from OpenForWrite and are valid
// until Close (which must be called exactly once, also after a failure).
// Durability contract assumed by callers, as on Linux: data written to a
// file is durable only after Fsync of that file; a created, renamed or
// removed directory entry is durable only after FsyncDir of its directory.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tv {

class FileOps {
 public:
  using Handle = int;

  virtual ~FileOps() = default;

  // Creates or truncates `path` for writing, permission bits exactly `mode`.
  virtual Result<Handle> OpenForWrite(const std::string& path, unsigned mode) = 0;
  // Writes all of `data` (short writes are continued).
  virtual Status Write(Handle handle, std::string_view data) = 0;
  virtual Status Fsync(Handle handle) = 0;
  virtual Status Close(Handle handle) = 0;
  // Atomically replaces `to` if it exists.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  virtual Status FsyncDir(const std::string& directory) = 0;
  // Removing a path that does not exist succeeds.
  virtual Status Unlink(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // The whole file; no value when it does not exist; an error when it
  // exists but cannot be read.
  virtual Result<std::optional<std::string>> Read(const std::string& path) = 0;
  // Creates the directory and missing parents (mode 0700), durably.
  virtual Status MakeDirectories(const std::string& directory) = 0;
};

}  // namespace tv
