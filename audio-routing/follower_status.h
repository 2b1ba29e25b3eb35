#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/log.h"

namespace kelvra::audio_routing {

// "None", or "Some(\"...\")" with the text quoted and escaped: the form
// every follower line prints its optional texts in.
std::string debug_text(const std::optional<std::string>& text);

// A follower's status record behind its lock. The follower thread replaces
// it; any thread takes copies.
template <class Status>
class StatusSlot {
 public:
  explicit StatusSlot(Status initial) : status_(std::move(initial)) {}

  Status snapshot() const {
    std::lock_guard lock(mutex_);
    return status_;
  }

  // Runs `change(Status&)` with the lock held and returns what it returns.
  template <class Change>
  auto locked(Change change) {
    std::lock_guard lock(mutex_);
    return change(status_);
  }

 private:
  mutable std::mutex mutex_;
  Status status_;
};

// The change rule every follower keeps. The candidate's counters are
// ignored: `reconnects` (where the record has one) grows by one with a
// loss, `changes` by one with every replacement. Without a loss, a
// candidate whose shown fields (`same_shown`, found by argument lookup)
// equal the stored ones changes nothing and writes nothing; otherwise its
// line (`status_line`) is written and it replaces the stored record.
// Returns whether it did.
template <class Status>
bool apply_status_update(Status& stored, Status candidate, bool loss) {
  if constexpr (requires { candidate.reconnects; }) candidate.reconnects = stored.reconnects + (loss ? 1 : 0);
  candidate.changes = stored.changes;
  if (!loss && same_shown(stored, candidate)) return false;
  ++candidate.changes;
  log::failure(status_line(candidate));
  stored = std::move(candidate);
  return true;
}

template <class Status>
bool update_status(StatusSlot<Status>& slot, Status candidate, bool loss) {
  return slot.locked([&](Status& stored) { return apply_status_update(stored, std::move(candidate), loss); });
}

}  // namespace kelvra::audio_routing
