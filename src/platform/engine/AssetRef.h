#pragma once
// AssetRef<T>: a serialised reference to a file asset (sound clip, sprite,
// texture, material, mesh, font), written in scene data as a path relative
// to the assets root ("sounds/click.wav") or null.
//
// The asset is loaded on first Get() through T's loader and shared by every
// reference to the same path (AssetCache<T>). T provides
//   static std::shared_ptr<T> LoadAsset(const std::string& fullPath);
// which must not fail hard: on a missing or unreadable file it logs one line
// and returns a visible or audible fallback (or nullptr, which Get() returns).
#include <map>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/engine/AssetPath.h"
#include "platform/engine/Reflection.h"

namespace tv {

// Where asset paths are resolved from; the scene manager's assets root.
std::string ResolveAssetPath(const std::string& relative);

template <typename T>
class AssetCache {
 public:
  static std::shared_ptr<T> Get(const std::string& relative) {
    auto& map = Map();
    auto it = map.find(relative);
    if (it != map.end()) {
      if (auto live = it->second.lock()) return live;
    }
    std::shared_ptr<T> loaded = T::LoadAsset(ResolveAssetPath(relative));
    map[relative] = loaded;
    return loaded;
  }

 private:
  static std::map<std::string, std::weak_ptr<T>>& Map() {
    static std::map<std::string, std::weak_ptr<T>> map;
    return map;
  }
};

template <typename T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string path) : _path(std::move(path)) {}
  const std::string& path() const { return _path; }
  bool empty() const { return _path.empty(); }
  // Loads on first use; the loaded asset stays alive while a reference holds it.
  std::shared_ptr<T> Get() const {
    if (_path.empty()) return nullptr;
    if (!_loaded) _loaded = AssetCache<T>::Get(_path);
    return _loaded;
  }
  void Set(std::string path) {
    _path = std::move(path);
    _loaded.reset();
  }

 private:
  std::string _path;
  mutable std::shared_ptr<T> _loaded;
};

template <typename T> struct FieldTraits<AssetRef<T>> {
  static bool Load(const json& j, AssetRef<T>& v, LoadContext& c) {
    if (j.is_null()) {
      v.Set("");
      return true;
    }
    if (!j.is_string()) return c.Fail("expected an asset path or null");
    std::string path = j.get<std::string>();
    if (Result<std::string> contained = JoinAssetPath("", path); !contained) {
      // As for a file that cannot be read: the reference stays empty.
      LogWarning(c.file, ": object '", c.objectPath, "', at ", c.jsonPath, ": asset path ", contained.error(),
                 "; using none");
      path.clear();
    }
    v.Set(std::move(path));
    return true;
  }
  static ojson Dump(const AssetRef<T>& v, DumpContext&) { return v.empty() ? ojson(nullptr) : ojson(v.path()); }
  static void Clone(AssetRef<T>& d, const AssetRef<T>& s, CloneContext&) { d = s; }
};

}  // namespace tv
