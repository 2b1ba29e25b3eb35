#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace kelvra::audio_host {

struct SystemTarget {};

// One process and its descendants, with the identity the main program saw
// when it listed it.
struct ProcessTarget {
  std::uint32_t pid = 0;          // never 0
  std::string expected_exe;       // never empty
  std::uint64_t expected_start = 0;  // never 0

  bool operator==(const ProcessTarget&) const = default;
};

// One stream, by the sink input that plays it: what --list offers for a
// stream whose process cannot be told apart from another (two sandboxes
// running one program). Its identity is the stated binary, which must be
// the file name of `expected_exe`.
struct StreamTarget {
  std::uint32_t sink_input = 0;
  std::string expected_exe;  // never empty

  bool operator==(const StreamTarget&) const = default;
};

using CaptureTarget = std::variant<SystemTarget, ProcessTarget, StreamTarget>;

struct ListCommand {};

struct CaptureCommand {
  CaptureTarget target;
  // The main program: this program's parent, left out of system capture.
  std::uint32_t excluded_pid = 0;
};

// "--help" alone: the usage, on standard output.
struct HelpCommand {};

using HostCommand = std::variant<ListCommand, CaptureCommand, HelpCommand>;

// What --help prints.
extern const std::string_view host_usage;

// The command line without the program name. Every failure is one of the
// fixed texts ("arguments must be flag/value pairs", ...), kind InvalidInput.
Result<HostCommand> parse_arguments(const std::vector<std::string>& arguments);

// Decimal digits with at most one leading "+", fitting T, not 0.
template <class T>
std::optional<T> parse_positive_decimal(std::string_view text);

// A sink input's index as --list writes it after "stream:": decimal digits
// only, 0 included, below PulseAudio's invalid index.
std::optional<std::uint32_t> parse_stream_index(std::string_view text);

}  // namespace kelvra::audio_host
