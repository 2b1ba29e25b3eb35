#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/store/listen_source_setting.h"

namespace kelvra::app::listen {

// Where the other party's audio comes from.
struct ListenOff {
  bool operator==(const ListenOff&) const = default;
};
struct ListenMeetingBus {
  bool operator==(const ListenMeetingBus&) const = default;
};
struct ListenSystem {
  bool operator==(const ListenSystem&) const = default;
};
// A running application from the latest list.
struct ListenApp {
  std::optional<std::uint64_t> start_time{};  // the capture program's start mark; none: identity unknown
  std::string exe{};
  std::string label{};
  std::int32_t pid = 0;
  // Offered by the sink input that plays it: its process could not be told
  // apart from another copy's (two sandboxes of one program); `pid` is 0
  // then, and the capture ends with that stream.
  std::optional<std::uint32_t> sink_input{};

  bool operator==(const ListenApp&) const = default;
};
// A saved application choice whose executable is not running now, or runs
// more than once, so the list cannot tell which copy was meant.
struct ListenMissingApp {
  std::string exe{};
  bool several_running = false;

  bool operator==(const ListenMissingApp&) const = default;
};

using ListenSource = std::variant<ListenOff, ListenMeetingBus, ListenSystem, ListenApp, ListenMissingApp>;

// The setting that chooses `source` again: an application by its executable.
store::ListenSourceSetting listen_source_setting(const ListenSource& source);

}  // namespace kelvra::app::listen
