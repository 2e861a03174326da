#pragma once
// Result<T>: a value or an error text, returned instead of throwing.
//
//   Result<int> Parse(std::string_view s) {
//     if (s.empty()) return Failure{"empty text"};
//     return 42;
//   }
//
// Errors are plain texts meant for one log line; they never carry secrets
// (callers name the configuration key, never its value). Reading value() of
// a failed result, or error() of a successful one, is a programming error:
// it logs and aborts rather than returning garbage.
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/base/Log.h"

namespace tv {

// The error half of a Result. Implicitly converts to any Result<T>, which
// keeps `return Failure{"..."};` unambiguous even for Result<std::string>.
struct Failure {
  std::string message;
};

namespace detail {
[[noreturn]] inline void ResultMisuse(const char* what) {
  LogError("Result misuse: ", what);
  std::abort();
}
}  // namespace detail

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
  // Anything that converts to T (a lambda into a std::function result).
  template <typename U>
    requires(std::is_convertible_v<U&&, T> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : _state(std::in_place_index<0>, T(std::forward<U>(value))) {}
  Result(Failure failure) : _state(std::in_place_index<1>, std::move(failure.message)) {}

  bool ok() const { return _state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { Check(true); return std::get<0>(_state); }
  const T& value() const& { Check(true); return std::get<0>(_state); }
  T&& value() && { Check(true); return std::get<0>(std::move(_state)); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? std::get<0>(_state) : static_cast<T>(std::forward<U>(fallback));
  }

  const std::string& error() const { Check(false); return std::get<1>(_state); }

 private:
  void Check(bool wantValue) const {
    if (ok() != wantValue) detail::ResultMisuse(wantValue ? "value() of a failed Result" : "error() of a successful Result");
  }

  std::variant<T, std::string> _state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : _error(std::move(failure.message)), _failed(true) {}

  bool ok() const { return !_failed; }
  explicit operator bool() const { return ok(); }
  void value() const {
    if (_failed) detail::ResultMisuse("value() of a failed Result");
  }
  const std::string& error() const {
    if (!_failed) detail::ResultMisuse("error() of a successful Result");
    return _error;
  }

 private:
  std::string _error;
  bool _failed = false;
};

using Status = Result<void>;

}  // namespace tv
