// The single-instance socket's two reads, a request and its answer, as they
// come off the socket in pieces: the first byte is the request's piece size,
// the second the answer's, then the request's bytes, a NUL byte and the
// answer's. A request read whole parses as it would read a byte at a time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "platform/instance_reads.h"
#include "platform/instance_request.h"

namespace {

// The pieces the request's reader takes (its buffer holds 256 bytes).
std::string read_request(std::string_view stream, std::size_t piece) {
  std::string read;
  while (const std::size_t room = kelvra::platform::request_room(read)) {
    if (stream.empty()) break;
    const std::size_t take = std::min({std::size_t{256}, room, piece, stream.size()});
    read.append(stream.substr(0, take));
    stream.remove_prefix(take);
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t request_piece = std::size_t{data[0]} + 1;
  const std::size_t answer_piece = data[1] % 16 + 1;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = std::min(input.find('\0'), input.size());
  const std::string_view request_stream = input.substr(0, split);
  std::string_view answer_stream = input.substr(std::min(split + 1, input.size()));

  const std::string request = read_request(request_stream, request_piece);
  KELVRA_CHECK(request.size() <= kelvra::platform::show_request_max_bytes, "a request over its bound");
  KELVRA_CHECK(request_stream.starts_with(request), "bytes the stream did not hold");
  if (auto parsed = kelvra::platform::parse_show_request(request)) {
    KELVRA_CHECK(request.find('\n') == request.size() - 1, "a request of more than one line");
    auto bytewise = kelvra::platform::parse_show_request(read_request(request_stream, 1));
    KELVRA_CHECK(bytewise && *bytewise == *parsed, "the request depends on its pieces");
  }

  // The answer's reader takes what its 16-byte buffer holds.
  std::string answer;
  while (kelvra::platform::answer_room(answer) > 0 && !answer_stream.empty()) {
    const std::size_t take = std::min(answer_piece, answer_stream.size());
    answer.append(answer_stream.substr(0, take));
    answer_stream.remove_prefix(take);
  }
  KELVRA_CHECK(answer.size() < kelvra::platform::show_request_answer.size() + 16, "an answer over its reads");
  if (answer == kelvra::platform::show_request_answer) {
    KELVRA_CHECK(input.substr(std::min(split + 1, input.size())).starts_with("shown\n"), "a confirmation unsent");
  }
  return 0;
}
