/*
 * Judges the bytes read so far from a connection as one complete HTTP request without a body. Each
 * call starts again at the front of the buffer and keeps nothing between calls, so the reader
 * passes everything it has read each time. Size and framing are checked first, then the header
 * lines, then the request line, which is copied out.
 */
#include "app/account/signin/callback_request.h"

#include "base/ascii.h"
#include "base/unicode.h"

namespace kelvra::app::account {
namespace {

using State = CallbackRequestScan::State;

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

bool headers_acceptable(std::string_view headers) {
  if (!is_valid_utf8(headers)) return false;
  while (true) {
    const std::size_t end = headers.find("\r\n");
    const std::string_view line = headers.substr(0, end);
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      const std::string_view name = line.substr(0, colon);
      if (equals_ignoring_ascii_case(name, "Transfer-Encoding")) return false;
      // The trimmed value must be exactly "0": " 0 " passes, while "00" or an empty value is
      // refused.
      if (equals_ignoring_ascii_case(name, "Content-Length") && trim(line.substr(colon + 1)) != "0") return false;
    }
    if (end == std::string_view::npos) return true;
    headers.remove_prefix(end + 2);
  }
}

}  // namespace

CallbackRequestScan scan_callback_request(std::string_view buffer) {
  if (buffer.size() > callback_request_limit) return {State::Unusable, {}};
  if (buffer.size() < 4) return {State::NeedMore, {}};
  const std::size_t head_end = buffer.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return {State::NeedMore, {}};
  const std::size_t line_end = buffer.find("\r\n");
  if (line_end > callback_line_limit) return {State::Unusable, {}};
  // A body, or a second request sent at once.
  if (buffer.size() != head_end + 4) return {State::Unusable, {}};
  // Without header lines both searches stop at the same place: "GET / HTTP/1.1\r\n\r\n" gives 14
  // twice, and the length computed here would wrap around.
  if (line_end < head_end && !headers_acceptable(buffer.substr(line_end + 2, head_end - line_end - 2))) {
    return {State::Unusable, {}};
  }
  const std::string_view line = buffer.substr(0, line_end);
  if (!is_valid_utf8(line)) return {State::Unusable, {}};
  return {State::Complete, std::string(line)};
}

}  // namespace kelvra::app::account
