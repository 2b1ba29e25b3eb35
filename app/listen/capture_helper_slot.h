#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/result.h"

namespace kelvra::app::listen {

// The capture program now running and the readers of its pipes. Owned by
// the listen-source control thread; dropping the slot reaps what it holds.
class CaptureHelperSlot {
 public:
  CaptureHelperSlot() = default;
  ~CaptureHelperSlot();
  CaptureHelperSlot(const CaptureHelperSlot&) = delete;
  CaptureHelperSlot& operator=(const CaptureHelperSlot&) = delete;

  std::optional<int> child;  // process id of the running capture program
  // Tells the current readers that their end is asked for, so they leave
  // silently; replaced by a fresh one once they are gone.
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::vector<std::thread> readers;
  std::uint64_t starts = 0;  // capture starts made through this slot
};

// Checks at once, without waiting, that the capture program just started
// as `pid` still runs, and keeps it in the slot. Fails with "capture helper
// exited during startup: <exit status>" (it is reaped then) or "capture
// helper startup wait: <system text>" (it is killed and reaped).
Status keep_started_helper(CaptureHelperSlot& slot, int pid);

// Sets the readers' stop flag, ends and reaps the child, writing
// "KELVRA_TAP_CHILD reaped pid=<pid> status=<exit status or wait error>",
// and waits for the readers, which leave once the child's pipes close.
// Nothing (and no line) for an empty slot.
void reap_capture_helper(CaptureHelperSlot& slot);

// Without waiting for the child: once the capture program has ended on its
// own, reaps it with the same line, so no ended program lingers until the
// next start. Its readers go on to report the end of its pipes and are
// joined by the next reap_capture_helper. True when it reaped one.
bool reap_ended_capture_helper(CaptureHelperSlot& slot);

}  // namespace kelvra::app::listen
