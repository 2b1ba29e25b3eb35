#pragma once

#include <cstddef>
#include <string_view>

namespace kelvra::platform {

// How the two ends of the single-instance socket read what the other
// writes, a piece at a time: how many more bytes the next read may take
// once `read` has come. 0 ends the read.

// A request: up to its newline, at most show_request_max_bytes in all.
std::size_t request_room(std::string_view read);
// The answer: as many bytes as show_request_answer has.
std::size_t answer_room(std::string_view read);

}  // namespace kelvra::platform
