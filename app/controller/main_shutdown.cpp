#include "app/controller/main_shutdown.h"

#include "base/log.h"

namespace kelvra::app::controller {

void shut_down_session(ShutdownObjects objects) {
  if (objects.stop_context) stop_capture_sources(objects.window, *objects.stop_context);
  if (objects.shutdown_watch) objects.shutdown_watch->send(true);

  // A session thread that ended without confirming counts as late too.
  const bool confirmed = objects.confirmation && objects.confirmation->receive_for(objects.confirm_wait).status ==
                                                     ReceiveStatus::Received;
  if (!confirmed) log::failure("KELVRA_ARCHIVE shutdown usage confirmation timed out");

  if (objects.finish_venue_history) {
    if (Status finished = objects.finish_venue_history(); !finished) {
      log::failure("KELVRA_ARCHIVE venue finish on exit failed: {}", finished.error().user_text);
    }
  }
  if (objects.history) {
    auto history = objects.history->lock_session_history();
    if (Status closed = history->close_active_session(); !closed) {
      log::failure("KELVRA_ARCHIVE finish on exit failed: {}", closed.error().user_text);
    }
    // The process may end without destroying the history: its queued writes go now.
    (void)history->settle_writes();
  }
}

}  // namespace kelvra::app::controller
