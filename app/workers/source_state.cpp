/*
 * Keeps one shared record current: a publish compares and replaces it under the mutex, and a
 * snapshot copies it out under the same mutex, so a reader gets one whole state and never a mix of
 * two.
 */
#include "app/workers/source_state.h"

#include <utility>

#include "audio-routing/follower_status.h"
#include "base/log.h"

namespace kelvra::app::workers {

bool publish_source_state(SharedSourceState& shared, const std::atomic<std::uint64_t>& latest_selection,
                          SourceState candidate) {
  std::lock_guard lock(shared.mutex);
  // Checked under the lock, so a publisher that waited here while a newer selection was made is
  // dropped, e.g. candidate 3 against latest 4.
  if (candidate.selection != latest_selection.load()) return false;
  const SourceState& stored = shared.state;
  if (candidate.selection == stored.selection && candidate.ready == stored.ready &&
      candidate.failures == stored.failures && candidate.source == stored.source && candidate.error == stored.error) {
    return false;
  }
  // Revision is left out of the comparison above because the caller's value is overwritten here:
  // stored 7 gives 8.
  candidate.revision = stored.revision + 1;
  log::failure("KELVRA_SOURCE_STATE selection={} source={} ready={} error={}", candidate.selection,
               store::listen_source_text(listen::listen_source_setting(candidate.source)), candidate.ready, audio_routing::debug_text(candidate.error));
  shared.state = std::move(candidate);
  return true;
}

SourceState source_state_snapshot(SharedSourceState& shared) {
  std::lock_guard lock(shared.mutex);
  return shared.state;
}

}  // namespace kelvra::app::workers
