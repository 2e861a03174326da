#pragma once
// Sequences: routines that run across frames (C++20 coroutines).
//
//   Sequence IE_Fade(float duration) {        // parameters BY VALUE
//     for (float t = 0; t < 1; t += Time::deltaTime / duration) {
//       ...;
//       co_await NextFrame{};
//     }
//     co_await Seconds(0.5f);
//     co_await IE_Other();                       // nested: same owner
//   }
//   StartSequence(IE_Fade(1.0f));
//
// A sequence belongs to the component that started it and runs on the main
// thread. Starting one runs it at once up to its first wait. Waits:
//   NextFrame{}   resume in the next frame's sequence phase (after Update)
//   EndOfFrame{}  resume after rendering, this frame if not yet past it
//   Seconds(s)    resume at the first sequence phase whose Time::time has
//                 reached the wait's start time + s (never the same frame)
//   Until(pred)   resume at the first sequence phase (from the next frame on)
//                 where pred() is true
//   another Sequence: runs it at once; it belongs to the same owner and stops
//                 with the outer one.
// Traps: a coroutine frame keeps references, so never take parameters by
// reference/string_view/span, and never write a capturing lambda in the same
// full-expression as co_await (build it on the line before). An exception
// escaping a sequence is logged and stops that sequence only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace tv {

using SequenceId = uint64_t;
struct SequenceTask;

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : _handle(h) {}
  Sequence(Sequence&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  ~Sequence() { Destroy(); }

  Handle handle() const { return _handle; }
  bool Done() const { return !_handle || _handle.done(); }

  // Awaiting a nested sequence (symmetric transfer).
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    _handle.promise().task = parent.promise().task;
    _handle.promise().continuation = parent;
    return _handle;
  }
  void await_resume() {
    if (_handle && _handle.promise().exception) std::rethrow_exception(_handle.promise().exception);
  }

 private:
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

// --- waits -------------------------------------------------------------
namespace detail {
void WaitNextFrame(Sequence::Handle h);
void WaitEndOfFrame(Sequence::Handle h);
void WaitSeconds(Sequence::Handle h, double seconds);
void WaitUntil(Sequence::Handle h, std::function<bool()> pred);
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::WaitNextFrame(h); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::WaitEndOfFrame(h); }
  void await_resume() const noexcept {}
};

struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::WaitSeconds(h, seconds); }
  void await_resume() const noexcept {}
};

struct Until {
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { detail::WaitUntil(h, std::move(pred)); }
  void await_resume() const noexcept {}
};

// Waits until `op->IsDone()`; holds a shared_ptr so the operation outlives the wait.
template <typename Op>
struct WaitDone {
  explicit WaitDone(std::shared_ptr<Op> o) : op(std::move(o)) {}
  std::shared_ptr<Op> op;
  bool await_ready() const { return !op || op->IsDone(); }
  void await_suspend(Sequence::Handle h) {
    std::shared_ptr<Op> held = op;
    detail::WaitUntil(h, [held] { return held->IsDone(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace tv
