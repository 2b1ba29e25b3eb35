/*
 * Keeps each thread's full name in thread-local storage and hands the system a shortened form.
 */
#include "base/thread_name.h"

#include <pthread.h>

namespace kelvra {
namespace {

// Linux allows 16 bytes with the terminating null; pthread_setname_np refuses a longer name
// outright instead of cutting it.
constexpr std::size_t system_name_limit = 15;

thread_local std::string full_thread_name;

}  // namespace

std::string system_thread_name(std::string_view full_name) {
  constexpr std::string_view prefix = "kelvra-";
  if (full_name.size() > system_name_limit && full_name.substr(0, prefix.size()) == prefix) {
    full_name.remove_prefix(prefix.size());
  }
  std::size_t length = std::min(full_name.size(), system_name_limit);
  // Never end inside a UTF-8 sequence.
  while (length > 0 && length < full_name.size() &&
         (static_cast<unsigned char>(full_name[length]) & 0xC0) == 0x80) {
    // The byte at `length` is the first one dropped. If a two-byte character fills bytes 14 and
    // 15, the cut moves from 15 to 14.
    --length;
  }
  return std::string(full_name.substr(0, length));
}

void set_current_thread_name(std::string_view full_name) {
  full_thread_name = std::string(full_name);
  pthread_setname_np(pthread_self(), system_thread_name(full_name).c_str());
}

const std::string& current_thread_name() { return full_thread_name; }

}  // namespace kelvra
