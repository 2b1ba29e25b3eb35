#include "audio-host/stream_process.h"

#include <optional>
#include <string_view>

#include "audio-host/process_rows.h"

namespace kelvra::audio_host {

namespace {

// A running program whose file was replaced (an update) reads so.
constexpr std::string_view deleted_suffix = " (deleted)";

bool runs_binary(const platform::ProcessList& processes, std::uint32_t pid, std::string_view binary) {
  auto identity = processes.read_identity(pid);
  if (!identity) return false;
  std::string_view name = executable_label(identity->exe);
  if (name.ends_with(deleted_suffix)) name.remove_suffix(deleted_suffix.size());
  return name == binary;
}

// The one namespaced process with that innermost id running that binary.
std::optional<std::uint32_t> sandboxed_process(const platform::ProcessList& processes,
                                               const std::vector<platform::ProcessEntry>& entries,
                                               std::uint32_t inner_pid, std::string_view binary) {
  std::optional<std::uint32_t> found;
  for (const platform::ProcessEntry& entry : entries) {
    auto ids = processes.namespace_pids(entry.pid);
    if (!ids || ids->size() < 2 || ids->back() != inner_pid || !runs_binary(processes, entry.pid, binary)) continue;
    // Two sandboxes running the same program: neither can be told apart.
    if (found) return std::nullopt;
    found = entry.pid;
  }
  return found;
}

}  // namespace

void attribute_stream_processes(const platform::ProcessList& processes, std::vector<PlaybackStream>& streams) {
  std::optional<std::vector<platform::ProcessEntry>> entries;  // read once, for the first stream that needs it
  for (PlaybackStream& stream : streams) {
    if (!stream.pid || stream.process_binary.empty()) continue;
    if (runs_binary(processes, *stream.pid, stream.process_binary)) continue;
    if (!entries) {
      auto snapshot = processes.snapshot();
      entries = snapshot ? std::move(snapshot).value() : std::vector<platform::ProcessEntry>{};
    }
    stream.pid = sandboxed_process(processes, *entries, *stream.pid, stream.process_binary);
  }
}

}  // namespace kelvra::audio_host
