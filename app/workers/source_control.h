#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/listen/listen_source.h"
#include "app/listen/listen_source_start.h"
#include "app/workers/source_state.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/timings.h"

// The listen-source control ("kelvra-source-control") switches the capture
// of the other party's audio when the user selects another source, watches
// the running capture, and publishes a SourceState per selection.
namespace kelvra::app::workers {

// What the control's failures start with, which app/devices/device_causes.cpp
// reads.
inline constexpr std::string_view source_control_failed_text = "source control";

// One selection of the user: the source and its number.
struct SourceSelection {
  listen::ListenSource source;
  std::uint64_t selection = 0;
};

// What the running capture reports of itself, when it keeps a status.
struct CaptureStatus {
  std::optional<std::string> error;
  std::uint64_t counter = 0;
  bool ready = false;
};

// The capture the control switches, with what it needs to start one and the
// slot of the one running. Used by the control thread only; destroying it
// stops the running capture.
class ListenCapture {
 public:
  virtual ~ListenCapture() = default;
  // Stops what ran before, then starts what `source` needs; whether the
  // capture is ready, or the failure. Blocking.
  virtual Result<bool> switch_to(std::uint64_t selection, const listen::ListenSource& source) = 0;
  // The running capture's status, when it has a status record.
  virtual std::optional<CaptureStatus> status() = 0;
  // Whether the running capture ended on its own.
  virtual bool capture_lost() = 0;
  // Whether something runs that can end on its own and so needs watching;
  // without it the control sleeps until the next selection.
  virtual bool needs_watching() { return true; }
};

// The listen-source capture of the routing code: switching runs
// start_listen_source; a capture that failed or ended is reported lost. It
// keeps no status record. `state->generation` must be the selection counter
// the control compares with.
std::unique_ptr<ListenCapture> listen_source_capture(std::unique_ptr<listen::ListenSourceState> state);

// Sent once, after the first pass.
struct SourceControlStarted {};

// What the control thread owns.
struct SourceControlContext {
  std::optional<Sender<SourceControlStarted>> started;
  Receiver<SourceSelection> commands;
  listen::ListenSource initial_source;  // applied first, as selection 0
  std::unique_ptr<ListenCapture> capture;
  std::shared_ptr<const std::atomic<std::uint64_t>> latest_selection;
  std::shared_ptr<const std::atomic<bool>> stop;
  std::shared_ptr<SharedSourceState> state;
  std::chrono::milliseconds wait = Timings::defaults().source_control_wait;
};

// The thread body. Each pass takes every waiting selection (the last one
// wins), switches the capture when that selection is new and still the
// latest (a failed switch is not retried until the next selection), then
// publishes the capture's status, or "对方音频采集已中断；请重新选择来源"
// once the capture ended on its own; then waits up to `wait` for a
// selection, or for the next selection without a limit while nothing runs
// that needs watching. Ends when the stop flag is seen or every sender is gone,
// stopping the running capture.
void run_source_control(SourceControlContext context);

// The UI side: asks the control for a source.
struct SourceControlHandle {
  Sender<SourceSelection> commands;
  std::shared_ptr<std::atomic<std::uint64_t>> latest_selection;
  std::shared_ptr<SharedSourceState> state;
};

// Moves the selection on, publishes a not-ready state for it at once (so
// the window shows the request), and sends it to the control; the new
// selection number, or "source control worker closed" when the control is
// gone. Never waits.
Result<std::uint64_t> request_listen_source(SourceControlHandle& handle, listen::ListenSource source);

// The running control thread. Dropping it sets the stop flag and waits for
// the thread (at most one pass, plus a switch in progress).
class SourceControl {
 public:
  SourceControl(SourceControlHandle handle, std::shared_ptr<std::atomic<bool>> stop, std::thread thread);
  ~SourceControl();
  SourceControl(const SourceControl&) = delete;
  SourceControl& operator=(const SourceControl&) = delete;

  SourceControlHandle& handle() { return handle_; }

 private:
  SourceControlHandle handle_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::thread thread_;
};

// Starts "kelvra-source-control" with `initial_source` and `capture`, and
// waits up to Timings::source_control_ready for its first pass.
// `latest_selection` is the counter requests move on (the one the capture
// compares with, too). Fails with "source control exited during
// initialization" when the thread ends first, "source control did not
// become ready" when the wait runs out (the thread is then told to stop and
// detached), or with the system's text when it cannot be started.
Result<std::unique_ptr<SourceControl>> spawn_source_control(listen::ListenSource initial_source,
                                                            std::unique_ptr<ListenCapture> capture,
                                                            std::shared_ptr<std::atomic<std::uint64_t>> latest_selection,
                                                            const Timings& timings = Timings::defaults());

}  // namespace kelvra::app::workers
