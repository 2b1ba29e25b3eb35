#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "app/listen/listen_source.h"

namespace kelvra::app::workers {

// How far the other party's audio source got, for one selection.
struct SourceState {
  listen::ListenSource source = listen::ListenOff{};
  std::optional<std::string> error{};  // why the source is not working
  std::uint64_t selection = 0;       // the selection this state belongs to
  std::uint64_t failures = 0;        // capture failures reported for the selection
  std::uint64_t revision = 0;        // kept by the publisher; grows by one per change
  bool ready = false;                // the source delivers audio
};

// The one shared record, read by the UI timers and written by the
// listen-source control. The lock is held only to compare and replace.
struct SharedSourceState {
  std::mutex mutex;
  SourceState state;
};

// Stores `candidate` when it belongs to `latest_selection` and differs from
// the stored state in selection, ready, failures, source or error: its
// revision becomes the stored one plus 1 and
// "KELVRA_SOURCE_STATE selection=<n> source=<key> ready=<bool> error=<None|Some(...)>"
// goes to standard error. A stale or unchanged state is dropped. Returns
// whether it was stored. Any thread.
bool publish_source_state(SharedSourceState& shared, const std::atomic<std::uint64_t>& latest_selection,
                          SourceState candidate);

// A copy of the stored state. Any thread.
SourceState source_state_snapshot(SharedSourceState& shared);

}  // namespace kelvra::app::workers
