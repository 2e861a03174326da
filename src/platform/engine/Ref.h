#pragma once
// Ref<T>: a safe handle on a game object or component.
//
// A Ref never dangles: once its target is destroyed (or marked for
// destruction and then removed at the end of the frame) it reads as null.
// Keep Refs, not raw pointers, across frames and across co_await; resolve
// with Get() each time. Invoke() calls through the handle and logs one line
// instead of crashing when the target is gone.
#include <string>
#include <type_traits>

#include "platform/base/Log.h"
#include "platform/engine/Handle.h"

namespace tv {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _id(target ? static_cast<const Object*>(target)->Handle() : 0) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  static Ref FromHandle(HandleId id) {
    Ref r;
    r._id = id;
    return r;
  }

  T* Get() const { return dynamic_cast<T*>(HandleTable::Get().Resolve(_id)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return Get() == nullptr; }
  HandleId Id() const { return _id; }
  void Reset() { _id = 0; }

  bool operator==(const Ref& o) const { return _id == o._id; }
  bool operator!=(const Ref& o) const { return _id != o._id; }

  // Calls (target.*method)(args...) when the target is alive; otherwise logs
  // one line naming the call site and returns a default value.
  template <typename M, typename... Args>
  auto Invoke(const char* what, M method, Args&&... args) const {
    using R = decltype((std::declval<T&>().*method)(std::forward<Args>(args)...));
    if (T* t = Get()) return (t->*method)(std::forward<Args>(args)...);
    LogWarning("call through a destroyed handle ignored: ", what);
    if constexpr (!std::is_void_v<R>) return R{};
  }

 private:
  HandleId _id = 0;
};

}  // namespace tv
