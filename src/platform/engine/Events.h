#pragma once
// Callback lists and typed events.
//
// Action: a list of no-argument handlers, appended and invoked in the order
// added. Invoke() runs over a snapshot, so a handler may add handlers or
// replay whatever raised the list without disturbing this round.
//
// Event<Args...>: subscribers get a token. A subscription made with an owner
// component ends by itself when that component is destroyed. Subscribing or
// unsubscribing during a raise is safe: a handler removed before its turn is
// not called, a handler added during the raise is called from the next
// raise on.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Handle.h"

namespace tv {

class Component;

class Action {
 public:
  using Handler = std::function<void()>;
  void Add(Handler h) {
    if (h) _handlers.push_back(std::move(h));
  }
  Action& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  void Invoke() const {
    if (_handlers.empty()) return;
    std::vector<Handler> snapshot = _handlers;
    for (auto& h : snapshot) h();
  }
  bool Empty() const { return _handlers.empty(); }
  size_t Count() const { return _handlers.size(); }
  void Clear() { _handlers.clear(); }

 private:
  std::vector<Handler> _handlers;
};

using SubscriptionToken = uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // `owner` may be null (a subscription that only ends by Unsubscribe).
  SubscriptionToken Subscribe(const Object* owner, Handler h) {
    SubscriptionToken t = _next++;
    _subs.push_back(Sub{t, owner ? owner->Handle() : 0, std::move(h), owner != nullptr});
    return t;
  }
  void Unsubscribe(SubscriptionToken token) {
    for (auto& s : _subs)
      if (s.token == token) s.token = 0;
    _dirty = true;
    Prune();
  }
  void Raise(Args... args) {
    ++_raising;
    size_t n = _subs.size();
    for (size_t i = 0; i < n && i < _subs.size(); ++i) {
      if (_subs[i].token == 0) continue;
      if (_subs[i].owned && !HandleTable::Get().Resolve(_subs[i].owner)) {
        _subs[i].token = 0;
        _dirty = true;
        continue;
      }
      Handler h = _subs[i].fn;  // the handler may unsubscribe itself
      h(args...);
    }
    --_raising;
    Prune();
  }
  // Live subscriptions (owners still alive).
  size_t Count() const {
    size_t n = 0;
    for (const auto& s : _subs)
      if (s.token != 0 && (!s.owned || HandleTable::Get().Resolve(s.owner))) ++n;
    return n;
  }

 private:
  struct Sub {
    SubscriptionToken token;
    HandleId owner;
    Handler fn;
    bool owned;
  };
  void Prune() {
    if (_raising || !_dirty) return;
    std::erase_if(_subs, [](const Sub& s) { return s.token == 0; });
    _dirty = false;
  }
  std::vector<Sub> _subs;
  SubscriptionToken _next = 1;
  int _raising = 0;
  bool _dirty = false;
};

}  // namespace tv
