/*
 * Writes the failure to stderr and aborts; the message is printed by its length, since a
 * string_view need not end in a null.
 */
#include "base/check.h"

#include <cstdio>
#include <cstdlib>

namespace kelvra {

void fail_invariant(const char* file, int line, std::string_view message) {
  std::fprintf(stderr, "KELVRA_FATAL %s:%d %.*s\n", file, line, static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace kelvra
