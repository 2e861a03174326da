#pragma once
// An in-memory FileOps that models what survives a power loss:
//   - file data written but not fsynced is lost (the file keeps the content
//     of its last fsync, or is empty if it never had one);
//   - directory changes (create, rename, unlink) since the last directory
//     fsync may be lost; the journal keeps them in order, so what survives
//     is a prefix of them (AfterPowerLoss(k) keeps the first k).
// CrashAtOperation(n) makes the n-th operation from now, and every one
// after it, fail as if the machine had stopped there.
// One flat directory: every path names a file in it.
#include <map>
#include <string>
#include <vector>

#include "platform/storage/FileOps.h"

namespace tv::test {

class SimulatedFileSystem final : public FileOps {
 public:
  void CrashAtOperation(int n) {
    _crashAt = _operations + n;
  }
  int OperationCount() const { return _operations; }
  std::size_t PendingDirectoryChanges() const { return _pending.size(); }
  bool Crashed() const { return _crashAt >= 0 && _operations >= _crashAt; }

  SimulatedFileSystem AfterPowerLoss(std::size_t keptDirectoryChanges) const {
    SimulatedFileSystem after;
    after._inodes = _inodes;
    for (auto& [id, inode] : after._inodes) inode.current = inode.durable;
    after._durable = _durable;
    for (std::size_t i = 0; i < keptDirectoryChanges && i < _pending.size(); ++i) Apply(after._durable, _pending[i]);
    after._current = after._durable;
    after._nextInode = _nextInode;
    return after;
  }

  // Test access to file contents as a reader would see them now.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& [path, id] : _current) files[path] = _inodes.at(id).current;
    return files;
  }
  void PutDurable(const std::string& path, const std::string& content) {
    const int id = _nextInode++;
    _inodes[id] = {content, content};
    _current[path] = id;
    _durable[path] = id;
  }

  Result<Handle> OpenForWrite(const std::string& path, unsigned) override {
    if (!Tick()) return Lost();
    auto it = _current.find(path);
    int id;
    if (it == _current.end()) {
      id = _nextInode++;
      _inodes[id] = {};
      Change change{Change::Create, path, {}, id};
      Apply(_current, change);
      _pending.push_back(change);
    } else {
      id = it->second;
      _inodes[id].current.clear();
    }
    const Handle handle = _nextHandle++;
    _handles[handle] = id;
    return handle;
  }
  Status Write(Handle handle, std::string_view data) override {
    if (!Tick()) return Lost();
    _inodes[_handles.at(handle)].current.append(data);
    return {};
  }
  Status Fsync(Handle handle) override {
    if (!Tick()) return Lost();
    auto& inode = _inodes[_handles.at(handle)];
    inode.durable = inode.current;
    return {};
  }
  Status Close(Handle handle) override {
    _handles.erase(handle);
    if (!Tick()) return Lost();
    return {};
  }
  Status Rename(const std::string& from, const std::string& to) override {
    if (!Tick()) return Lost();
    if (!_current.count(from)) return Failure{"rename: no such file " + from};
    Change change{Change::Rename, from, to, 0};
    Apply(_current, change);
    _pending.push_back(change);
    return {};
  }
  Status FsyncDir(const std::string&) override {
    if (!Tick()) return Lost();
    for (const auto& change : _pending) Apply(_durable, change);
    _pending.clear();
    return {};
  }
  Status Unlink(const std::string& path) override {
    if (!Tick()) return Lost();
    if (!_current.count(path)) return {};
    Change change{Change::Remove, path, {}, 0};
    Apply(_current, change);
    _pending.push_back(change);
    return {};
  }
  bool Exists(const std::string& path) override {
    if (!Tick()) return false;
    return _current.count(path) > 0;
  }
  Result<std::optional<std::string>> Read(const std::string& path) override {
    if (!Tick()) return Lost();
    const auto it = _current.find(path);
    if (it == _current.end()) return std::optional<std::string>{};
    return std::optional<std::string>(_inodes.at(it->second).current);
  }
  Status MakeDirectories(const std::string&) override {
    if (!Tick()) return Lost();
    return {};
  }

 private:
  struct Inode {
    std::string durable;
    std::string current;
  };
  struct Change {
    enum Kind { Create, Rename, Remove } kind;
    std::string path;
    std::string to;
    int inode;
  };
  using Directory = std::map<std::string, int>;

  static void Apply(Directory& dir, const Change& change) {
    switch (change.kind) {
      case Change::Create:
        dir[change.path] = change.inode;
        break;
      case Change::Rename: {
        const auto it = dir.find(change.path);
        if (it == dir.end()) break;
        const int id = it->second;
        dir.erase(it);
        dir[change.to] = id;
        break;
      }
      case Change::Remove:
        dir.erase(change.path);
        break;
    }
  }

  bool Tick() {
    ++_operations;
    return !(_crashAt >= 0 && _operations >= _crashAt);
  }
  static Failure Lost() { return Failure{"simulated power loss"}; }

  std::map<int, Inode> _inodes;
  Directory _durable;
  Directory _current;
  std::vector<Change> _pending;
  std::map<Handle, int> _handles;
  int _nextInode = 1;
  Handle _nextHandle = 100;
  int _operations = 0;
  int _crashAt = -1;
};

}  // namespace tv::test
