#include "app/listen/capture_helper_slot.h"

#include <utility>

#include "app/listen/listen_failure_texts.h"
#include "base/log.h"
#include "platform/child_process.h"

namespace kelvra::app::listen {

CaptureHelperSlot::~CaptureHelperSlot() { reap_capture_helper(*this); }

Status keep_started_helper(CaptureHelperSlot& slot, int pid) {
  auto exited = platform::poll_child_exit(pid);
  if (!exited) {
    (void)platform::kill_and_wait_child(pid);
    return fail(ErrorKind::Io, failure_text(capture_helper_failed_text, "startup wait: " + exited.error().user_text));
  }
  if (*exited) {
    return fail(ErrorKind::Closed, failure_text(capture_helper_failed_text,
                                                "exited during startup: " + platform::exit_status_text(**exited)));
  }
  slot.child = pid;
  return {};
}

namespace {

void log_reaped(int pid, const Result<int>& waited) {
  log::failure("KELVRA_TAP_CHILD reaped pid={} status={}", pid,
               waited ? platform::exit_status_text(*waited) : waited.error().user_text);
}

void release_readers(CaptureHelperSlot& slot) {
  for (std::thread& reader : slot.readers) reader.join();
  slot.readers.clear();
  slot.stop = std::make_shared<std::atomic<bool>>(false);
}

}  // namespace

void reap_capture_helper(CaptureHelperSlot& slot) {
  slot.stop->store(true);
  // The readers block on the pipes: ending the child first is what lets them go.
  if (const std::optional<int> pid = std::exchange(slot.child, std::nullopt)) {
    log_reaped(*pid, platform::kill_and_wait_child(*pid));
  }
  release_readers(slot);
}

bool reap_ended_capture_helper(CaptureHelperSlot& slot) {
  if (!slot.child) return false;
  auto exited = platform::poll_child_exit(*slot.child);
  if (exited && !*exited) return false;
  const int pid = *std::exchange(slot.child, std::nullopt);
  // A failed poll leaves a child that may run: it is ended as at a switch.
  log_reaped(pid, exited ? Result<int>(**exited) : platform::kill_and_wait_child(pid));
  // The readers are not told to stop: they still report the end of the
  // pipes as a lost capture, and are joined at the next switch.
  return true;
}

}  // namespace kelvra::app::listen
