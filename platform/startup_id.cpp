/*
 * Reads the launch time off the end of a startup id and builds the message that ends its launch
 * feedback, as two independent, stateless functions.
 */
#include "platform/startup_id.h"

#include <algorithm>
#include <charconv>

namespace kelvra::platform {

std::optional<std::uint32_t> startup_launch_time(std::string_view startup_id) {
  constexpr std::string_view marker = "_TIME";
  // The last marker counts: "a_TIME5_TIME12" gives 12.
  const std::size_t at = startup_id.rfind(marker);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startup_id.substr(at + marker.size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // A number above 4294967295 does not fit and gives nothing instead of a wrapped time.
  if (error != std::errc() || end != digits.data() + digits.size() || time == 0) return std::nullopt;
  return time;
}

std::string startup_removal_message(std::string_view startup_id) {
  std::string message = "remove: ID=";
  // An empty id is quoted too, so the message ends in ID="".
  const bool quoted = startup_id.empty() || startup_id.find_first_of(" \"\\") != std::string_view::npos;
  if (!quoted) return message.append(startup_id);
  message += '"';
  for (const char c : startup_id) {
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  message += '"';
  return message;
}

}  // namespace kelvra::platform
