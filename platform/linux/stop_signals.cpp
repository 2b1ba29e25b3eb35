/*
 * Turns SIGINT and SIGTERM into a store to the caller's flag, reached through one process-wide
 * pointer, and can ignore SIGPIPE so that writing to a closed pipe fails with EPIPE.
 */
#include "platform/stop_signals.h"

#include <signal.h>

#include <cerrno>

#include "platform/system_error_text.h"

namespace kelvra::platform {

namespace {

std::atomic<std::atomic<bool>*> stop_flag{nullptr};

void on_stop_signal(int) {
  if (std::atomic<bool>* flag = stop_flag.load()) flag->store(true);
}

}  // namespace

// The handlers stay installed, so `stop_requested` must outlive them; a later call redirects both
// signals to its own flag.
Status install_stop_handler(std::atomic<bool>& stop_requested) {
  static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::atomic<bool>*>::is_always_lock_free,
                "the signal handler may only touch lock-free atomics");
  // Stored before sigaction, so the first signal caught already finds the flag.
  stop_flag.store(&stop_requested);
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: an interrupted wait returns, so the stop is seen at once.
  action.sa_flags = 0;
  for (const int signal_number : {SIGINT, SIGTERM}) {
    if (sigaction(signal_number, &action, nullptr) != 0) {
      return fail(ErrorKind::Io, system_error_text("console stop handler", errno));
    }
  }
  return {};
}

void ignore_broken_pipe() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace kelvra::platform
