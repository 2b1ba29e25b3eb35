/*
 * Decides from one snapshot of process and parent ids whether a capture may go ahead. The snapshot
 * becomes a map, a walk up its parent links answers ancestry questions, and the final check asks
 * that question in both directions. Nothing here queries the system, so an answer is as old as the
 * snapshot.
 */
#include "audio-host/process_tree.h"

#include <set>

namespace kelvra::audio_host {

ProcessTree make_process_tree(const std::vector<platform::ProcessEntry>& entries) {
  ProcessTree tree;
  for (const auto& entry : entries) tree[entry.pid] = entry.parent_pid;
  return tree;
}

Result<bool> is_ancestor_or_self(const ProcessTree& tree, std::uint32_t candidate, std::uint32_t start) {
  std::set<std::uint32_t> visited;
  std::uint32_t current = start;
  for (;;) {
    if (current == 0) return false;
    if (current == candidate) return true;
    // The visited set is what ends a looping walk. With the parent of 5 being 7 and the parent of
    // 7 being 5, a search for 9 from 5 fails on meeting 5 again.
    if (!visited.insert(current).second) return fail(ErrorKind::Internal, "cyclic process ancestry");
    auto parent = tree.find(current);
    if (parent == tree.end()) return false;
    current = parent->second;
  }
}

Status check_process_tree(const CaptureTarget& target, std::uint32_t excluded_pid, std::uint32_t own_pid,
                          const ProcessTree& tree) {
  auto own = tree.find(own_pid);
  if (own == tree.end() || own->second != excluded_pid) {
    return fail(ErrorKind::Refused, "excluded PID must be the helper's parent application");
  }
  if (!tree.contains(excluded_pid)) return fail(ErrorKind::Closed, "parent process is no longer present");
  const auto* process = std::get_if<ProcessTarget>(&target);
  if (!process) return {};
  if (!tree.contains(process->pid)) return fail(ErrorKind::Closed, "selected process is no longer present");

  auto target_below_parent = is_ancestor_or_self(tree, excluded_pid, process->pid);
  if (!target_below_parent) return fail(std::move(target_below_parent).error());
  bool shared = *target_below_parent;
  if (!shared) {
    // The first walk climbs from the target and misses a target that sits above the parent, so
    // this one climbs from the parent.
    auto parent_below_target = is_ancestor_or_self(tree, process->pid, excluded_pid);
    if (!parent_below_target) return fail(std::move(parent_below_target).error());
    shared = *parent_below_target;
  }
  if (shared) return fail(ErrorKind::Refused, "selected process tree includes the translator or belongs to it");
  return {};
}

}  // namespace kelvra::audio_host
