#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/listen/listen_source.h"
#include "audio-routing/audio_routing.h"
#include "base/result.h"
#include "base/timings.h"

namespace kelvra::app::listen {

// The most the capture program's list may hold.
inline constexpr std::size_t capturable_apps_output_limit = 1'048'576;

// Sources as one list gave them, and the executables (lower-cased) it left
// out because more than one copy runs.
template <class Source>
struct ListedSources {
  std::vector<Source> sources;
  std::vector<std::string> repeated_exes;

  bool operator==(const ListedSources&) const = default;
};

// The applications the capture program can capture now: it is started with
// "--list" alone (no shell, nothing inherited beyond the three standard
// descriptors) and its output read as it comes. Rows that do not name a
// plain process number, or name `own_pid`, are left out; the rest are
// sorted by their lower-cased Chinese label, and every executable that runs
// more than once (in any letter case) is left out, since its settings key
// could not tell them apart; those executables are named beside the list.
//
// Blocks the calling thread until the program ends, and at most about
// `timings.audio_host_list_limit`, or until `stop` is requested (checked
// every `timings.audio_host_list_poll`). Fails with the system's text when
// the program cannot start; "audio process list exited <exit status>",
// "audio process list timed out", "audio process list stopped" (Closed),
// "audio process list exceeds size limit",
// "audio process list wait: <text>", "audio process list output: <text>",
// or the list reader's text. A program still running on a failure is
// killed and reaped. Any thread.
Result<ListedSources<ListenApp>> capturable_apps(const std::filesystem::path& program, std::int32_t own_pid,
                                                 const Timings& timings = Timings::defaults(),
                                                 const std::stop_token& stop = {});

// The applications of one list the capture program printed, filtered and
// ordered as `capturable_apps` gives them; fails with the list reader's
// text. Pure.
Result<ListedSources<ListenApp>> apps_from_list(std::string_view text, std::int32_t own_pid);

// The listen-source picker's rows: Off, the meeting bus when its capture
// end is present, whole-system audio, then `capturable_apps`. Fails as
// `capturable_apps` does. Blocks as it does, plus two device listings.
Result<ListedSources<ListenSource>> list_capturable_apps(const audio_routing::AudioRouting& routing,
                                                       const std::filesystem::path& program, std::int32_t own_pid,
                                                       const Timings& timings = Timings::defaults(),
                                                       const std::stop_token& stop = {});

}  // namespace kelvra::app::listen
