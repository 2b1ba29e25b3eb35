#pragma once

#include <string_view>

namespace kelvra {

// Ends the program with file, line and message. Only for broken invariants
// (programming errors), never for outside input.
[[noreturn]] void fail_invariant(const char* file, int line, std::string_view message);

}  // namespace kelvra

#define KELVRA_CHECK(condition, message)                         \
  do {                                                           \
    if (!(condition)) ::kelvra::fail_invariant(__FILE__, __LINE__, (message)); \
  } while (false)
