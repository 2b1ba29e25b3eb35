/*
 * Checks each stream's stated process id against its stated binary and, where they disagree,
 * searches the process list for a namespaced process that fits. The search result replaces both
 * the id and the shared executable; a stream whose stated process fits is left untouched. One call
 * takes at most one snapshot, shared by its streams.
 */
#include "audio-host/stream_process.h"

#include <optional>
#include <string>
#include <string_view>

#include "audio-host/process_rows.h"

namespace kelvra::audio_host {

namespace {

// The executable of `pid` when it runs `binary`.
std::optional<std::string> binary_exe(const platform::ProcessList& processes, std::uint32_t pid,
                                      std::string_view binary) {
  auto identity = processes.read_identity(pid);
  if (!identity) return std::nullopt;
  if (program_file_name(identity->exe) != binary) return std::nullopt;
  return std::move(identity->exe);
}

struct SandboxMatch {
  std::optional<std::uint32_t> pid;  // the one process found
  std::string shared_exe;            // several found: what they run
};

// The namespaced processes with that innermost id running that binary.
SandboxMatch sandboxed_process(const platform::ProcessList& processes,
                               const std::vector<platform::ProcessEntry>& entries, std::uint32_t inner_pid,
                               std::string_view binary) {
  SandboxMatch match;
  std::size_t found = 0;
  for (const platform::ProcessEntry& entry : entries) {
    auto ids = processes.namespace_pids(entry.pid);
    // A process outside any nested namespace has a single id. With ids 4120 and 2, a stated 2
    // passes here, and the entry's own 4120 is what the stream can get.
    if (!ids || ids->size() < 2 || ids->back() != inner_pid) continue;
    auto exe = binary_exe(processes, entry.pid, binary);
    if (!exe) continue;
    if (++found == 1) {
      match.pid = entry.pid;
      match.shared_exe = std::move(*exe);
    }
  }
  // At most one field stays set: the id for one match, the executable for several.
  if (found == 1) match.shared_exe.clear();
  if (found > 1) match.pid.reset();
  return match;
}

}  // namespace

void attribute_stream_processes(const platform::ProcessList& processes, std::vector<PlaybackStream>& streams) {
  std::optional<std::vector<platform::ProcessEntry>> entries;  // read once, for the first stream that needs it
  for (PlaybackStream& stream : streams) {
    if (!stream.pid || stream.process_binary.empty()) continue;
    if (binary_exe(processes, *stream.pid, stream.process_binary)) continue;
    if (!entries) {
      auto snapshot = processes.snapshot();
      // A failed snapshot counts as an empty list: it is not tried again, and the streams that
      // need it lose their id.
      entries = snapshot ? std::move(snapshot).value() : std::vector<platform::ProcessEntry>{};
    }
    SandboxMatch match = sandboxed_process(processes, *entries, *stream.pid, stream.process_binary);
    stream.pid = match.pid;
    stream.shared_exe = std::move(match.shared_exe);
  }
}

}  // namespace kelvra::audio_host
