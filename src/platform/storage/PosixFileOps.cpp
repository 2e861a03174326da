/*
 * Carries out the file operations with direct system calls and turns errno into readable failures.
 * Handles are plain descriptors: OpenForWrite gives one to the caller, who must pass it to Close,
 * while the reading and directory helpers close their own on each path. Calls interrupted by a
 * signal are repeated for reads and writes, but not for close.
 */
#include "platform/storage/PosixFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tv {

namespace {

constexpr std::size_t MAX_READ_BYTES = 64u << 20;

// The default argument takes errno at the call. A caller that closes a descriptor first must save
// errno and pass it in, because close may overwrite it.
Failure Errno(std::string_view what, const std::string& path, int error = errno) {
  return Failure{std::string(what) + " " + path + ": " + std::system_category().message(error)};
}

Status FsyncPath(const std::string& directory) {
  // A read-only descriptor is enough to fsync a directory; O_DIRECTORY makes the open fail on
  // anything else.
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno("open directory", directory);
  Status result;
  if (::fsync(fd) != 0) result = Errno("fsync directory", directory);
  ::close(fd);
  return result;
}

}  // namespace

PosixFileOps& PosixFileOps::Instance() {
  static PosixFileOps instance;
  return instance;
}

Result<FileOps::Handle> PosixFileOps::OpenForWrite(const std::string& path, unsigned mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return Errno("open", path);
  // The umask may have narrowed the bits, and an existing file keeps its own.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int error = errno;
    ::close(fd);
    return Errno("chmod", path, error);
  }
  return fd;
}

Status PosixFileOps::Write(Handle handle, std::string_view data) {
  // write may take fewer bytes than offered: if 4 of 10 go out, the view shrinks to the last 6 and
  // the loop continues. Empty data succeeds without a system call.
  while (!data.empty()) {
    const ssize_t n = ::write(handle, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno("write", "fd " + std::to_string(handle));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status PosixFileOps::Fsync(Handle handle) {
  if (::fsync(handle) != 0) return Errno("fsync", "fd " + std::to_string(handle));
  return {};
}

Status PosixFileOps::Close(Handle handle) {
  // Not retried on EINTR: on Linux the descriptor is gone either way.
  if (::close(handle) != 0) return Errno("close", "fd " + std::to_string(handle));
  return {};
}

Status PosixFileOps::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Errno("rename", from + " -> " + to);
  return {};
}

Status PosixFileOps::FsyncDir(const std::string& directory) { return FsyncPath(directory); }

Status PosixFileOps::Unlink(const std::string& path) {
  // A missing path already is the wanted result, so ENOENT counts as success.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Errno("unlink", path);
  return {};
}

bool PosixFileOps::Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing. Any lstat error,
  // not just a missing path, gives false.
  return ::lstat(path.c_str(), &st) == 0;
}

Result<std::optional<std::string>> PosixFileOps::Read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // An absent file is a success holding no value, distinct from an empty file, which yields an
    // empty string.
    if (errno == ENOENT) return std::optional<std::string>{};
    return Errno("open", path);
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return Errno("read", path, error);
    }
    if (n == 0) break;
    // Tested before appending, so the text never grows past the limit; a file of exactly 64 MiB is
    // still accepted.
    if (text.size() + static_cast<std::size_t>(n) > MAX_READ_BYTES) {
      ::close(fd);
      return Failure{"read " + path + ": larger than 64 MiB"};
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(text));
}

Status PosixFileOps::MakeDirectories(const std::string& directory) {
  namespace fs = std::filesystem;
  fs::path current;
  // Builds the path one component at a time: "/a/b" visits "/", "/a" and "/a/b", so parents exist
  // before their children.
  for (const auto& part : fs::path(directory)) {
    current /= part;
    // These parts name nothing to create; the empty one comes from a trailing slash.
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (::mkdir(current.c_str(), 0700) == 0) {
      // The new entry lives in the parent: make it durable too.
      const fs::path parent = current.has_parent_path() ? current.parent_path() : fs::path(".");
      if (Status s = FsyncPath(parent.string()); !s.ok()) return s;
      continue;
    }
    if (errno != EEXIST) return Errno("mkdir", current.string());
    struct stat st;
    // EEXIST is the normal case for existing parents. stat follows links, so a symbolic link to a
    // directory is accepted here.
    if (::stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Failure{"mkdir " + current.string() + ": exists and is not a directory"};
  }
  return {};
}

}  // namespace tv
