#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "api/main_window_weak.h"
#include "app/controller/meeting_stop_handler.h"
#include "app/history/session_archive.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/watch.h"

namespace kelvra::app::controller {

// What the shut-down works on; every member may be absent.
struct ShutdownObjects {
  std::shared_ptr<MeetingStopContext> stop_context;  // stop_capture_sources
  api::MainWindowWeak window;
  std::optional<WatchSender<bool>> shutdown_watch;
  std::optional<Receiver<std::monostate>> confirmation;
  std::chrono::milliseconds confirm_wait{};
  std::function<Status()> finish_venue_history;
  std::shared_ptr<history::SharedSessionHistory> history;
};

// After the event loop: stops the capture, tells the session loop to end,
// waits up to `confirm_wait` for it to confirm that the usage is saved
// ("KELVRA_ARCHIVE shutdown usage confirmation timed out" otherwise), then
// closes the venue's history record and the active history session whatever
// came of the wait. UI thread.
void shut_down_session(ShutdownObjects objects);

}  // namespace kelvra::app::controller
