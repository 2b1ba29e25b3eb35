#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
  // The application's name as a list last gave it; none: the name of its
  // program file stands in.
  std::string name{};
  // A running meeting captured it and waits for it to come back.
  bool awaited = false;

  bool operator==(const ListenMissingApp&) const = default;
};

using ListenSource = std::variant<ListenOff, ListenMeetingBus, ListenSystem, ListenApp, ListenMissingApp>;

// The setting that chooses `source` again: an application by its executable.
store::ListenSourceSetting listen_source_setting(const ListenSource& source);

// What the window calls a missing application: its name, else the file
// name of its executable (the path itself is for the log).
std::string missing_app_name(const ListenMissingApp& app);

// Missing applications of `sources` that have no name yet take the one
// `before` knew them by: a listed application's label, or a missing one's name.
void remember_app_names(std::vector<ListenSource>& sources, const std::vector<ListenSource>& before);

}  // namespace kelvra::app::listen
