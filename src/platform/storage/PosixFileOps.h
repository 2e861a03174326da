#pragma once
// FileOps on the POSIX file system (open/write/fsync/rename/...).
// Stateless; the shared instance may be used from any thread.
#include "platform/storage/FileOps.h"

namespace tv {

class PosixFileOps final : public FileOps {
 public:
  static PosixFileOps& Instance();

  Result<Handle> OpenForWrite(const std::string& path, unsigned mode) override;
  Status Write(Handle handle, std::string_view data) override;
  Status Fsync(Handle handle) override;
  Status Close(Handle handle) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status FsyncDir(const std::string& directory) override;
  Status Unlink(const std::string& path) override;
  bool Exists(const std::string& path) override;
  Result<std::optional<std::string>> Read(const std::string& path) override;
  Status MakeDirectories(const std::string& directory) override;
};

}  // namespace tv
