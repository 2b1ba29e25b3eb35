/*
 * Turns the command line into a HostCommand or a refusal with a fixed text. A lone --list or
 * --help is settled first; everything else is read as flag/value pairs into a table, so the order
 * of the flags does not matter. The table is then checked against the kind of target: each kind
 * needs the excluded PID, while the executable and start time are required or refused depending on
 * the kind.
 */
#include "audio-host/host_command.h"

#include <charconv>
#include <map>
#include <optional>

namespace kelvra::audio_host {

// from_chars accepts no plus sign, so one is removed first, and the digit test then refuses a
// second sign or a space. Trailing text is refused because parsing must stop at the end. "+42"
// gives 42, while "++42", "42x", "0" and, for 32 bits, "4294967296" give nothing.
template <class T>
std::optional<T> parse_positive_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  T value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value == 0) return std::nullopt;
  return value;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated explicitly, here and below.
template std::optional<std::uint32_t> parse_positive_decimal<std::uint32_t>(std::string_view);

// Differs from parse_positive_decimal in taking no plus sign and in accepting 0, which is a valid
// index. "0" gives 0, while "+7" and "4294967295" give nothing.
std::optional<std::uint32_t> parse_stream_index(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value == UINT32_MAX) return std::nullopt;
  return value;
}
template std::optional<std::uint64_t> parse_positive_decimal<std::uint64_t>(std::string_view);

const std::string_view host_usage =
    "usage: kelvra-audio-host --list\n"
    "       kelvra-audio-host --target system --exclude-pids PID\n"
    "       kelvra-audio-host --target pid:PID --expected-exe PATH --expected-start TICKS --exclude-pids PID\n"
    "       kelvra-audio-host --target stream:INDEX --expected-exe PATH --exclude-pids PID\n"
    "\n"
    "The capture program of kelvra, which starts it. --list prints the processes that play\n"
    "through the sound server as a JSON array. A capture streams the whole system's sound\n"
    "(leaving out the process tree of --exclude-pids, kelvra's own), or that of one process\n"
    "and its children, or one stream by its sink input (listed so when its process cannot be\n"
    "told apart), as 16-bit PCM on standard output, with one JSON event a line on standard\n"
    "error, until it is stopped or the process or stream ends.\n";

namespace {

Failure<Error> refuse(const char* text) { return fail(ErrorKind::InvalidInput, text); }

}  // namespace

Result<HostCommand> parse_arguments(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments.front() == "--list") return HostCommand{ListCommand{}};
  if (arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h")) {
    return HostCommand{HelpCommand{}};
  }
  // An empty command line passes this test and is refused further down for its missing excluded
  // PID.
  if (arguments.size() % 2 != 0) return refuse("arguments must be flag/value pairs");

  // The views point into `arguments`, which outlives the table. The executable path is copied into
  // a string before it goes into the returned command.
  std::map<std::string_view, std::string_view> table;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::string_view flag = arguments[i];
    const bool known = flag == "--target" || flag == "--exclude-pids" || flag == "--expected-exe" ||
                       flag == "--expected-start";
    // emplace inserts nothing when the flag is already present, so a repeated flag is refused
    // rather than one value silently winning.
    if (!known || !table.emplace(flag, arguments[i + 1]).second) return refuse("unknown or duplicate argument");
  }
  auto value = [&](std::string_view flag) -> std::optional<std::string_view> {
    auto found = table.find(flag);
    if (found == table.end()) return std::nullopt;
    return found->second;
  };

  const auto excluded_text = value("--exclude-pids");
  if (!excluded_text) return refuse("one excluded parent PID is required");
  const auto excluded_pid = parse_positive_decimal<std::uint32_t>(*excluded_text);
  // The whole value must be one number, so a list such as "12,34" is refused here too.
  if (!excluded_pid) return refuse("exactly one positive excluded PID is required");

  const auto target_text = value("--target");
  if (!target_text) return refuse("target is required");
  const auto expected_exe = value("--expected-exe");
  const auto expected_start_text = value("--expected-start");
  if (*target_text == "system") {
    // The system has no single process to identify, so an identity flag is refused instead of
    // being ignored.
    if (expected_exe || expected_start_text) return refuse("process identity is not valid for system capture");
    return HostCommand{CaptureCommand{SystemTarget{}, *excluded_pid}};
  }

  constexpr std::string_view stream_prefix = "stream:";
  if (target_text->starts_with(stream_prefix)) {
    const auto index = parse_stream_index(target_text->substr(stream_prefix.size()));
    if (!index) return refuse("target must be system or pid:N");
    if (!expected_exe || expected_exe->empty()) return refuse("expected executable is required");
    if (expected_start_text) return refuse("process creation time is not valid for a stream");
    return HostCommand{CaptureCommand{StreamTarget{*index, std::string(*expected_exe)}, *excluded_pid}};
  }

  constexpr std::string_view pid_prefix = "pid:";
  // Stays empty both for a target without a known prefix and for a bad number after "pid:", so the
  // two share one refusal.
  std::optional<std::uint32_t> pid;
  if (target_text->starts_with(pid_prefix)) {
    pid = parse_positive_decimal<std::uint32_t>(target_text->substr(pid_prefix.size()));
  }
  if (!pid) return refuse("target must be system or pid:N");
  if (!expected_exe || expected_exe->empty()) return refuse("expected executable is required");
  // A missing start time and a malformed or zero one both end as nullopt and get the same refusal.
  const auto expected_start =
      expected_start_text ? parse_positive_decimal<std::uint64_t>(*expected_start_text) : std::nullopt;
  if (!expected_start) return refuse("expected process creation time is required");

  return HostCommand{CaptureCommand{ProcessTarget{*pid, std::string(*expected_exe), *expected_start}, *excluded_pid}};
}

}  // namespace kelvra::audio_host
