#pragma once
// BoundEvent: an event whose handlers come from scene data (a button's
// click, a slider's value change, a trigger's action) and from code.
//
// Scene data: an array of calls
//   [{"target": "Canvas/GameGUI", "component": "GameGUI", "method": "OnPlayButton"},
//    {"target": "Door", "component": "Door", "method": "SetOpen", "arg": true},
//    {"target": "GUI", "component": "Settings", "method": "OnVolume", "dynamic": true}]
// "arg" is the fixed argument (bool, int, float, string, or {"object": path});
// "dynamic": true passes the event's own value (e.g. the slider value) to a
// method taking one argument of that kind. An unknown component type or
// method, or an argument that does not fit the method, fails the scene load
// naming the file and the JSON path. At run time a call whose target was
// destroyed logs once and is skipped.
// "target": "*" (FIND_TARGET) names no object: the call goes to the first
// enabled component of that type on an active object of the loaded scenes,
// looked up each time it runs, so a level may call a single instance that
// lives in another scene (the menu's GameGUI); none there logs once and the
// call is skipped.
#include <string>
#include <vector>
#include <utility>

#include "platform/engine/Reflection.h"

namespace tv {

inline constexpr const char* FIND_TARGET = "*";

struct PersistentCall {
  Ref<Component> target;
  std::string targetPath;
  std::string component;
  std::string method;
  BoundArg arg;
  bool dynamic = false;
};

namespace detail {
bool LoadPersistentCall(const json& j, PersistentCall& call, ArgKind dynamicKind, LoadContext& c);
ojson DumpPersistentCall(const PersistentCall& call, DumpContext& d);
// Calls the bound method; `dynamicArg` is used when call.dynamic.
void InvokePersistentCall(const PersistentCall& call, const BoundArg* dynamicArg);
template <typename T> constexpr ArgKind KindOf() {
  if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<T, std::string>) return ArgKind::String;
  else return ArgKind::None;
}
template <typename T> BoundArg MakeArg(const T& v) {
  BoundArg a;
  a.kind = KindOf<T>();
  if constexpr (std::is_same_v<T, bool>) a.b = v;
  else if constexpr (std::is_same_v<T, int>) a.i = v;
  else if constexpr (std::is_same_v<T, float>) a.f = v;
  else if constexpr (std::is_same_v<T, std::string>) a.s = v;
  return a;
}
}  // namespace detail

template <typename... Args>
class BoundEvent {
  static_assert(sizeof...(Args) <= 1, "bound events carry at most one value");

 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) {
    if (l) _listeners.push_back(std::move(l));
  }
  // Callback-list use: `list += handler` appends a code listener.
  BoundEvent& operator+=(Listener l) {
    AddListener(std::move(l));
    return *this;
  }
  void RemoveAllListeners() { _listeners.clear(); }
  // Neither scene-data calls nor code listeners.
  bool Empty() const { return persistentCalls.empty() && _listeners.empty(); }
  // Scene-data calls first (in file order), then code listeners (in order added).
  void Invoke(Args... args) const {
    std::vector<PersistentCall> calls = persistentCalls;
    for (const auto& c : calls) {
      if constexpr (sizeof...(Args) == 1) {
        BoundArg dyn = detail::MakeArg(args...);
        detail::InvokePersistentCall(c, &dyn);
      } else {
        detail::InvokePersistentCall(c, nullptr);
      }
    }
    std::vector<Listener> snapshot = _listeners;
    for (auto& l : snapshot) l(args...);
  }
  size_t ListenerCount() const { return _listeners.size(); }

  std::vector<PersistentCall> persistentCalls;

 private:
  std::vector<Listener> _listeners;
};

template <typename... Args> struct FieldTraits<BoundEvent<Args...>> {
  static constexpr ArgKind DynamicKind() {
    if constexpr (sizeof...(Args) == 1) return detail::KindOf<std::decay_t<Args>...>();
    else return ArgKind::None;
  }
  static bool Load(const json& j, BoundEvent<Args...>& v, LoadContext& c) {
    if (j.is_null()) return true;
    if (!j.is_array()) return c.Fail("expected an array of calls");
    v.persistentCalls.clear();
    v.persistentCalls.reserve(j.size());
    std::string base = c.jsonPath;
    for (size_t i = 0; i < j.size(); ++i) {
      c.jsonPath = base + "/" + std::to_string(i);
      v.persistentCalls.emplace_back();
    }
    // Fix-ups keep pointers into the vector: fill it only after it is sized.
    for (size_t i = 0; i < j.size(); ++i) {
      c.jsonPath = base + "/" + std::to_string(i);
      if (!detail::LoadPersistentCall(j[i], v.persistentCalls[i], DynamicKind(), c)) return false;
    }
    c.jsonPath = base;
    return true;
  }
  static ojson Dump(const BoundEvent<Args...>& v, DumpContext& d) {
    ojson a = ojson::array();
    for (const auto& call : v.persistentCalls) a.push_back(detail::DumpPersistentCall(call, d));
    return a;
  }
  static void Clone(BoundEvent<Args...>& d, const BoundEvent<Args...>& s, CloneContext& c) {
    d.persistentCalls = s.persistentCalls;
    for (auto& call : d.persistentCalls) {
      call.target = Ref<Component>::FromHandle(c.Map(call.target.Id()));
      call.arg.object = Ref<GameObject>::FromHandle(c.Map(call.arg.object.Id()));
    }
  }
};

}  // namespace tv
