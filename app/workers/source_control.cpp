#include "app/workers/source_control.h"

#include <utility>

#include "app/listen/listen_failure_texts.h"
#include "base/thread_name.h"

namespace kelvra::app::workers {

namespace {

class ListenSourceCapture final : public ListenCapture {
 public:
  explicit ListenSourceCapture(std::unique_ptr<listen::ListenSourceState> state) : state_(std::move(state)) {}

  Result<bool> switch_to(std::uint64_t selection, const listen::ListenSource& source) override {
    return listen::start_listen_source(*state_, selection, source);
  }
  // The meeting bus keeps a status of its own: a loss, or a cable that
  // stays silent, shows in the window as the source's.
  std::optional<CaptureStatus> status() override {
    if (!state_->meeting_bus) return std::nullopt;
    const listen::MeetingBusStatus bus = listen::meeting_bus_follow_status(*state_->meeting_bus);
    return CaptureStatus{bus.error, bus.reconnects, bus.ready};
  }
  bool capture_lost() override {
    // Asked every pass: a capture program that ended is reaped here, not
    // only at the next switch.
    static_cast<void>(listen::reap_ended_capture_helper(state_->helper));
    return state_->tap_failed->load();
  }
  // A capture program can end on its own (its readers set the flag), and
  // the meeting bus's status changes; off has nothing to watch.
  bool needs_watching() override {
    return state_->helper.child.has_value() || !state_->helper.readers.empty() || state_->meeting_bus != nullptr;
  }

 private:
  std::unique_ptr<listen::ListenSourceState> state_;
};

// Waits without a limit: Received or Disconnected.
ReceiveResult<SourceSelection> next_selection(Receiver<SourceSelection>& commands) {
  std::optional<SourceSelection> selection = commands.receive_blocking();
  if (!selection) return {ReceiveStatus::Disconnected, std::nullopt};
  return {ReceiveStatus::Received, std::move(selection)};
}

}  // namespace

std::unique_ptr<ListenCapture> listen_source_capture(std::unique_ptr<listen::ListenSourceState> state) {
  return std::make_unique<ListenSourceCapture>(std::move(state));
}

void run_source_control(SourceControlContext context) {
  SourceSelection current{context.initial_source, 0};
  bool changed = true;
  auto publish = [&](SourceState state) {
    (void)publish_source_state(*context.state, *context.latest_selection, std::move(state));
  };

  while (!context.stop->load()) {
    for (auto waiting = context.commands.try_receive(); waiting.status == ReceiveStatus::Received;
         waiting = context.commands.try_receive()) {
      current = std::move(*waiting.value);
      changed = true;
    }
    // A selection that is no longer the latest is skipped: a newer one is
    // already on its way.
    if (changed && current.selection == context.latest_selection->load()) {
      Result<bool> switched = context.capture->switch_to(current.selection, current.source);
      SourceState state{current.source, std::nullopt, current.selection, 0, 0, false};
      if (switched) {
        state.ready = switched.value();
      } else {
        state.error = switched.error().user_text;
      }
      publish(std::move(state));
    }
    if (std::optional<CaptureStatus> status = context.capture->status()) {
      publish({current.source, status->error, current.selection, status->counter, 0, status->ready});
    } else if (context.capture->capture_lost()) {
      publish({current.source, std::string(listen::capture_lost_text), current.selection, 1, 0, false});
    }
    if (context.started) {
      (void)context.started->try_send({});
      context.started.reset();
    }
    auto next = context.capture->needs_watching() ? context.commands.receive_for(context.wait)
                                                  : next_selection(context.commands);
    if (next.status == ReceiveStatus::Disconnected) break;
    if (next.status == ReceiveStatus::Received) {
      current = std::move(*next.value);
      changed = true;
    } else {
      changed = false;
    }
  }
  context.capture.reset();
}

Result<std::uint64_t> request_listen_source(SourceControlHandle& handle, listen::ListenSource source) {
  const std::uint64_t selection = handle.latest_selection->fetch_add(1) + 1;
  (void)publish_source_state(*handle.state, *handle.latest_selection,
                             SourceState{source, std::nullopt, selection, 0, 0, false});
  if (handle.commands.try_send(SourceSelection{std::move(source), selection}).status != SendStatus::Sent) {
    return fail(ErrorKind::Closed, listen::failure_text(source_control_failed_text, "worker closed"));
  }
  return selection;
}

SourceControl::SourceControl(SourceControlHandle handle, std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
    : handle_(std::move(handle)), stop_(std::move(stop)), thread_(std::move(thread)) {}

SourceControl::~SourceControl() {
  stop_->store(true);
  // Wakes a control that sleeps until the next selection; it sees the stop
  // flag before it would apply this one.
  (void)handle_.commands.try_send(SourceSelection{listen::ListenOff{}, 0});
  if (thread_.joinable()) thread_.join();
}

Result<std::unique_ptr<SourceControl>> spawn_source_control(listen::ListenSource initial_source,
                                                            std::unique_ptr<ListenCapture> capture,
                                                            std::shared_ptr<std::atomic<std::uint64_t>> latest,
                                                            const Timings& timings) {
  auto commands = make_unbounded_channel<SourceSelection>();
  auto started = make_channel<SourceControlStarted>(1);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto state = std::make_shared<SharedSourceState>();
  SourceControlContext context{std::move(started.sender), std::move(commands.receiver), std::move(initial_source),
                               std::move(capture), latest, stop, state, timings.source_control_wait};
  std::thread thread;
  try {
    thread = std::thread([context = std::move(context)]() mutable {
      set_current_thread_name("kelvra-source-control");
      run_source_control(std::move(context));
    });
  } catch (const std::exception& failure) {
    return fail(ErrorKind::Io, failure.what());
  }
  switch (started.receiver.receive_for(timings.source_control_ready).status) {
    case ReceiveStatus::Received:
      break;
    case ReceiveStatus::Timeout:
    case ReceiveStatus::Empty:
      // A first pass stuck in the capture may never end: the thread is told
      // to stop and left to finish on its own (its request channel closes
      // with this function), so the start-up goes on.
      stop->store(true);
      thread.detach();
      return fail(ErrorKind::Timeout, listen::failure_text(source_control_failed_text, "did not become ready"));
    case ReceiveStatus::Disconnected:
      thread.join();
      return fail(ErrorKind::Closed, listen::failure_text(source_control_failed_text, "exited during initialization"));
  }
  return std::make_unique<SourceControl>(SourceControlHandle{std::move(commands.sender), latest, state}, stop,
                                         std::move(thread));
}

}  // namespace kelvra::app::workers
