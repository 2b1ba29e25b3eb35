/*
 * Carries either a value or an error out of a call, so that failure is returned rather than
 * thrown. fail() wraps the error, the wrapper picks the error side of Result, and the accessors
 * check which side is held.
 */
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "base/check.h"
#include "base/error.h"

namespace kelvra {

// Wraps an error so that Result<T, E> can be built from it even when T and E
// could convert into each other.
template <class E>
struct Failure {
  E error;
};

// Decays the type so that the wrapper owns its error and holds no reference: fail("x") gives a
// Failure of const char*, which a Result with a std::string error accepts.
template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

inline Failure<Error> fail(ErrorKind kind, std::string user_text, std::string detail = {}) {
  return {make_error(kind, std::move(user_text), std::move(detail))};
}

// The value of a fallible call, or the error that says why it failed.
// GCC 12 has no std::expected; this keeps the part of it we use.
template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // The index, not the type, picks the side, so T and E may be the same type.
  template <class U = T, class = std::enable_if_t<std::is_constructible_v<T, U&&>>>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class F, class = std::enable_if_t<std::is_constructible_v<E, F&&>>>
  Result(Failure<F> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  // Moving the value out does not change this: the Result still reports ok.
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    KELVRA_CHECK(ok(), "value() of a failed Result");
    return std::get<0>(state_);
  }
  const T& value() const& {
    KELVRA_CHECK(ok(), "value() of a failed Result");
    return std::get<0>(state_);
  }
  // Returns a reference into the expiring Result, so the caller must move it into an object before
  // a temporary Result goes.
  T&& value() && {
    KELVRA_CHECK(ok(), "value() of a failed Result");
    return std::get<0>(std::move(state_));
  }
  T value_or(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

  E& error() & {
    KELVRA_CHECK(!ok(), "error() of a successful Result");
    return std::get<1>(state_);
  }
  const E& error() const& {
    KELVRA_CHECK(!ok(), "error() of a successful Result");
    return std::get<1>(state_);
  }
  E&& error() && {
    KELVRA_CHECK(!ok(), "error() of a successful Result");
    return std::get<1>(std::move(state_));
  }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, E> state_;
};

// A variant cannot hold void, so success is a flag here, and a default-built Result means success.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() = default;
  template <class F, class = std::enable_if_t<std::is_constructible_v<E, F&&>>>
  Result(Failure<F> failure) : error_(std::move(failure.error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  E& error() & {
    KELVRA_CHECK(failed_, "error() of a successful Result");
    return error_;
  }
  const E& error() const& {
    KELVRA_CHECK(failed_, "error() of a successful Result");
    return error_;
  }

 private:
  // Built even on success, so E needs a default constructor.
  E error_{};
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace kelvra
