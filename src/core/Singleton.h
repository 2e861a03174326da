#pragma once
// Singleton<T>: base of the components a scene holds exactly one of.
//
//   class GameSettings : public Singleton<GameSettings> { ... };
//   if (auto* gs = GameSettings::Instance()) gs->SaveAll();
//
// Instance() finds the component on first use (the first active one in the
// loaded scenes, in scene load order then file order) and caches a safe
// handle; it searches again whenever the cache is empty or its component has
// been destroyed (also when only marked for destruction this frame), so a
// level's single components are found again after every level load.
// IsNull() never searches: a component that exists but was never asked for
// still counts as null. Main thread only.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace tv {

template <typename T>
class Singleton : public Component {
 public:
  static T* Instance() {
    T* cached = _instance.Get();
    if (!cached || cached->IsDestroyed()) {
      cached = World::HasCurrent() ? World::Current().FindFirst<T>(false) : nullptr;
      _instance = cached;
    }
    return cached;
  }
  static bool IsNull() {
    T* cached = _instance.Get();
    return !cached || cached->IsDestroyed();
  }

 private:
  static inline Ref<T> _instance;
};

}  // namespace tv
