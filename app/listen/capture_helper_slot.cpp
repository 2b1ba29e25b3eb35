#include "app/listen/capture_helper_slot.h"

#include <utility>

#include "base/log.h"
#include "platform/child_process.h"

namespace kelvra::app {

CaptureHelperSlot::~CaptureHelperSlot() { reap_capture_helper(*this); }

Status keep_started_helper(CaptureHelperSlot& slot, int pid) {
  auto exited = platform::poll_child_exit(pid);
  if (!exited) {
    (void)platform::kill_and_wait_child(pid);
    return fail(ErrorKind::Io, "capture helper startup wait: " + exited.error().user_text);
  }
  if (*exited) {
    return fail(ErrorKind::Closed, "capture helper exited during startup: " + platform::exit_status_text(**exited));
  }
  slot.child = pid;
  return {};
}

void reap_capture_helper(CaptureHelperSlot& slot) {
  slot.stop->store(true);
  // The readers block on the pipes: ending the child first is what lets them go.
  if (const std::optional<int> pid = std::exchange(slot.child, std::nullopt)) {
    const auto waited = platform::kill_and_wait_child(*pid);
    log::failure("KELVRA_TAP_CHILD reaped pid={} status={}", *pid,
                 waited ? platform::exit_status_text(*waited) : waited.error().user_text);
  }
  for (std::thread& reader : slot.readers) reader.join();
  slot.readers.clear();
  slot.stop = std::make_shared<std::atomic<bool>>(false);
}

}  // namespace kelvra::app
