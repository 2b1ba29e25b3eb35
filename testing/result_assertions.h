#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/result.h"

namespace kelvra::testing {

// Thrown by value_of and error_of once they have reported the failure:
// GoogleTest ends the case there and goes on with the next, where value()
// of a failed Result would abort the whole executable.
struct UnassertedResult : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline std::string result_error_text(const Error& error) {
  return "kind " + std::to_string(static_cast<int>(error.kind)) + ": " + error.user_text +
         (error.detail.empty() ? "" : " (" + error.detail + ")");
}
template <class E>
std::string result_error_text(const E& error) {
  return ::testing::PrintToString(error);
}

[[noreturn]] inline void fail_unasserted(const std::source_location& where, const std::string& what) {
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << what;
  throw UnassertedResult(what);
}

// The value of a call a test expects to succeed: its error, as a failure
// of the case, where it failed.
template <class T, class E>
T& value_of(Result<T, E>& result, const std::source_location where = std::source_location::current()) {
  if (!result.ok()) fail_unasserted(where, "failed: " + result_error_text(result.error()));
  return result.value();
}
template <class T, class E>
const T& value_of(const Result<T, E>& result, const std::source_location where = std::source_location::current()) {
  if (!result.ok()) fail_unasserted(where, "failed: " + result_error_text(result.error()));
  return result.value();
}
template <class T, class E>
T value_of(Result<T, E>&& result, const std::source_location where = std::source_location::current()) {
  if (!result.ok()) fail_unasserted(where, "failed: " + result_error_text(result.error()));
  return std::move(result).value();
}
template <class T>
T& value_of(std::optional<T>& value, const std::source_location where = std::source_location::current()) {
  if (!value) fail_unasserted(where, "empty");
  return *value;
}
template <class T>
const T& value_of(const std::optional<T>& value, const std::source_location where = std::source_location::current()) {
  if (!value) fail_unasserted(where, "empty");
  return *value;
}
template <class T>
T value_of(std::optional<T>&& value, const std::source_location where = std::source_location::current()) {
  if (!value) fail_unasserted(where, "empty");
  return std::move(*value);
}

// The error of a call a test expects to fail; a success is the failure.
template <class T, class E>
E& error_of(Result<T, E>& result, const std::source_location where = std::source_location::current()) {
  if (result.ok()) fail_unasserted(where, "succeeded where it should have failed");
  return result.error();
}
template <class T, class E>
const E& error_of(const Result<T, E>& result, const std::source_location where = std::source_location::current()) {
  if (result.ok()) fail_unasserted(where, "succeeded where it should have failed");
  return result.error();
}
template <class T, class E>
E error_of(Result<T, E>&& result, const std::source_location where = std::source_location::current()) {
  if (result.ok()) fail_unasserted(where, "succeeded where it should have failed");
  return std::move(result.error());
}

}  // namespace kelvra::testing

// Found by argument-dependent lookup for every Result, in any test's namespace.
namespace kelvra {
using testing::error_of;
using testing::value_of;
}  // namespace kelvra
