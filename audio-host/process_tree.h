#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "audio-host/host_command.h"
#include "base/result.h"
#include "platform/process_list.h"

namespace kelvra::audio_host {

// Process id to parent process id, from one snapshot; a later entry for the
// same id wins.
using ProcessTree = std::map<std::uint32_t, std::uint32_t>;

ProcessTree make_process_tree(const std::vector<platform::ProcessEntry>& entries);

// Whether `candidate` is `start` or one of its ancestors. Fails with
// "cyclic process ancestry" when a parent chain comes back to itself.
Result<bool> is_ancestor_or_self(const ProcessTree& tree, std::uint32_t candidate, std::uint32_t start);

// The checks a capture makes before it opens anything: this program is the
// child of `excluded_pid`, which is still there, and a process target is
// present and shares no line of ancestry with the excluded parent.
Status check_process_tree(const CaptureTarget& target, std::uint32_t excluded_pid, std::uint32_t own_pid,
                          const ProcessTree& tree);

}  // namespace kelvra::audio_host
