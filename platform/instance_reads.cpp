/*
 * Derives the room left from the bytes read so far, keeping no state between calls.
 */
#include "platform/instance_reads.h"

#include "platform/instance_request.h"

namespace kelvra::platform {

std::size_t request_room(std::string_view read) {
  // Only a newline at the end stops the read; 2040 bytes without one leave room for 8.
  if (read.ends_with('\n') || read.size() >= show_request_max_bytes) return 0;
  return show_request_max_bytes - read.size();
}

std::size_t answer_room(std::string_view read) {
  return read.size() < show_request_answer.size() ? show_request_answer.size() - read.size() : 0;
}

}  // namespace kelvra::platform
