/*
 * Runs a meeting's session on its own thread: one loop owns the two directions, Speak and Listen,
 * and reacts to commands, microphone audio and what the running tasks send back. Each direction
 * has a shared generation counter, and work that carries an older number than the counter is
 * dropped instead of being cancelled. A start builds the provider, the channels and the direction
 * task; captions, failures, ready notices and usage records then return through channels and go on
 * to the history and the reports. Shutting down stops both directions, waits a limited time for
 * the outstanding bills and lets the thread confirm its end last.
 */
#include "app/session/meeting_session.h"

#include <bit>
#include <map>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app/session/caption_rows.h"
#include "app/session/direction_shutdown.h"
#include "app/session/microphone_meter.h"
#include "app/session/ready_reporting_provider.h"
#include "app/session/voice_selection.h"
#include "audio/playback_forwarder.h"
#include "audio/playback_worker.h"
#include "audio/speak_monitor_task.h"
#include "base/check.h"
#include "base/log.h"
#include "base/redact.h"
#include "base/select.h"
#include "base/task.h"
#include "base/task_teardown.h"
#include "base/thread_name.h"
#include "base/timer.h"
#include "base/wake_timer.h"
#include "base/unicode_text.h"
#include "base/uuid.h"
#include "engine/direction_task.h"
#include "engine/failure_reason.h"
#include "providers/personal_key.h"

namespace kelvra::app::session {

namespace {

using api::MeetingDirection;
using Clock = std::chrono::steady_clock;

// Captions pass two bounded channels: up to 64 wait in a run's own channel, its forwarder holds
// one more, and up to 128 wait in the channel both directions share. A full channel makes the
// sending side wait, so captions are delayed here and not lost.
constexpr std::size_t failures_capacity = 8;
constexpr std::size_t captions_capacity = 128;
constexpr std::size_t forwarder_capacity = 64;

// Used for every per-direction array. The code counts on Speak being 0 and Listen 1, as in the
// order of directions_ and in now_at[0] and now_at[1] in on_failure.
constexpr std::size_t index_of(MeetingDirection direction) { return static_cast<std::size_t>(direction); }
constexpr std::array<MeetingDirection, 2> both_directions{MeetingDirection::Speak, MeetingDirection::Listen};

// A caption on its way from a forwarder to the loop.
struct SessionCaption {
  // The generation of the run that produced the caption, checked again in on_caption because the
  // counter can move while the caption is queued.
  std::uint64_t generation = 0;
  engine::CaptionMessage message;
};

// Where the bill of a started run goes.
struct PendingBill {
  // The history session that was given with the start, kept because another one may be active by
  // the time the usage record arrives.
  std::string session_id;
  bool personal = false;
};

history::ArchivedBill archived_bill(const engine::UsageRecord& record, bool personal) {
  return history::ArchivedBill{record.id,          record.direction, record.model,     record.started_at_ms,
                      record.ended_at_ms, record.connected_ms, record.tokens, record.finalized,
                      record.error,       personal};
}

// The caller keeps the archive locked, since the found session is read through a pointer. With no
// active session, or one that cannot be found, the answer is false. Meeting code asks this before
// it writes captions or closes the active session, so a venue's record is left alone.
bool is_venue_session(const history::SessionArchive& archive) {
  if (!archive.active()) return false;
  const history::Session* session = archive.find(*archive.active());
  return session && session->mode == "venue";
}

// Takes one message from `receiver` if one is queued and hands it to
// `handle`; a receiver found disconnected is marked closed, so the loop no
// longer looks at it or parks on it.
template <class T, class Handle>
bool take_one(Receiver<T>& receiver, bool& open, Handle&& handle) {
  if (!open) return false;
  auto taken = receiver.try_receive();
  if (taken.status == ReceiveStatus::Received) {
    handle(std::move(*taken.value));
    return true;
  }
  // An empty receiver stays open; only a disconnected one is closed, and nothing sets the flag
  // back to true.
  if (taken.status == ReceiveStatus::Disconnected) open = false;
  return false;
}

// A closed source must not be asked: it has nothing more to bring and would only keep the loop
// from parking.
template <class T>
bool ready_or_wake(Receiver<T>& receiver, bool open, const std::shared_ptr<boost::asio::steady_timer>& wake) {
  return open && receiver.ready_or_wake(wake);
}

template <class T>
void forget_wake(Receiver<T>& receiver, bool open, const std::shared_ptr<boost::asio::steady_timer>& wake) {
  if (open) receiver.forget_wake(wake);
}

// Ends as soon as it runs. It gives a direction without a run a real handle, so stopping and
// shutting down need no special case for "no task".
boost::asio::awaitable<engine::DriveResult> idle_direction(MeetingDirection direction) {
  co_return engine::new_engine_audio_path(direction, providers::ProviderKind::DoubaoAst);
}

// Owns the timings for as long as the task runs, also once it is retired.
boost::asio::awaitable<engine::DriveResult> direction_task(engine::DirectionTaskInputs inputs,
                                                           std::shared_ptr<const Timings> timings) {
  const engine::DriveContext context{engine::WaitClock::system(), *timings};
  engine::DriveResult result = co_await engine::run_direction_task(std::move(inputs), context);
  co_return result;
}

// Gives a stopped task `limit` to end by itself, then aborts it and waits until it is really gone.
// It runs as a task of its own, so the session loop never waits for an old run.
boost::asio::awaitable<void> retire_direction_task(DirectionHandle handle, std::chrono::milliseconds limit) {
  const auto ended = co_await handle.wait_for(limit);
  if (ended) co_return;
  handle.abort();
  (void)co_await handle.wait();
}

boost::asio::awaitable<void> run_session_forwarder(Receiver<engine::CaptionMessage> input,
                                                   Sender<SessionCaption> captions,
                                                   std::shared_ptr<const audio::GenerationCounter> counter,
                                                   std::uint64_t generation) {
  // Ends when the run drops its sender or the loop's receiver is gone.
  for (;;) {
    std::optional<engine::CaptionMessage> message = co_await input.receive();
    if (!message) co_return;
    // Captions of an outdated run are thrown away but still received, so the old task does not get
    // stuck on a full channel while it winds down.
    if (counter->load() != generation) continue;
    SessionCaption caption{generation, std::move(*message)};
    const bool sent = co_await captions.send(std::move(caption));
    if (!sent) co_return;
  }
}

// Its members are touched only by the loop and the functions the loop calls, so they have no lock.
// Spawned direction and forwarder tasks get senders and shared pointers, not the session, because
// they may outlive it.
class MeetingSession {
 public:
  MeetingSession(MeetingSessionInputs inputs, boost::asio::any_io_executor executor,
                 std::shared_ptr<detail::LiveTasks> live);

  boost::asio::awaitable<void> run();

 private:
  // The loop's sources that may still bring something.
  struct Sources {
    // Each flag turns false once its sender is gone, and the loop then neither reads that source
    // nor registers its timer with it.
    bool usage = true;
    bool signal = true;
    bool failures = true;
    bool ready = true;
    bool captions = true;
    bool microphone = true;
    bool commands = true;
  };

  // `generation` is the counter value this direction last dealt with. When the shared counter
  // differs, on_signal knows that the run in `handle` is outdated. `stop` belongs to the latest
  // run and may already be set while the idle task is in place.
  struct Direction {
    DirectionHandle handle;
    std::uint64_t generation = 0;
    DirectionStop stop;
  };

  template <class T>
  TaskHandle<T> spawn(boost::asio::awaitable<T> task) {
    // Registering the task in live_ lets session_thread_main finish it even when the returned
    // handle is dropped, as most callers here do.
    return spawn_task(executor_, std::move(task), live_);
  }

  audio::GenerationCounter& counter(MeetingDirection direction) { return *in_.generations[index_of(direction)]; }
  // Pairs a number with its counter, so whoever receives a report can still find out later whether
  // it is outdated.
  GenerationStamp stamp(MeetingDirection direction, std::uint64_t value) const {
    return GenerationStamp{in_.generations[index_of(direction)], value};
  }
  // The test for stale work. With the counter at 6, a caption, failure or command of generation 5
  // is ignored.
  bool moved_on(MeetingDirection direction, std::uint64_t generation) { return counter(direction).load() != generation; }
  Direction& slot(MeetingDirection direction) { return directions_[index_of(direction)]; }

  void stop_direction(MeetingDirection direction);
  void on_usage(engine::UsageRecord record);
  void on_signal();
  void on_failure(engine::DirectionFailure failure);
  void on_ready(ReadyNotice notice);
  void on_caption(SessionCaption caption);
  void on_microphone(audio::CaptureChunk chunk);
  void on_command(QueuedSessionCommand command);
  void start_direction(QueuedSessionCommand command);
  boost::asio::awaitable<void> shut_down();
  void save_usage_record(const engine::UsageRecord& record);

  // The order of the members matters: timings_ refers into in_, and the idle tasks in directions_
  // are spawned through executor_ and live_, so these have to be initialized first.
  MeetingSessionInputs in_;
  boost::asio::any_io_executor executor_;
  std::shared_ptr<detail::LiveTasks> live_;
  const Timings& timings_;

  std::optional<audio::MonitorTap> monitor_tap_;
  std::array<std::optional<Sender<audio::PlaybackWorkerMessage>>, 2> feeds_;
  Channel<engine::DirectionFailure> failures_;
  Channel<ReadyNotice> ready_;
  Channel<SessionCaption> captions_;
  Channel<engine::UsageRecord> usage_;
  // Keyed by the usage record's id. An entry is added before its run starts and removed when the
  // record arrives; what is left at shutdown is what shut_down still waits for.
  std::map<std::string, PendingBill> pending_bills_;
  CaptionRowBuilder transcript_;
  // The history session transcript_ belongs to, empty while none was active.
  std::optional<std::string> transcript_session_;
  Sender<engine::CapturedAudio> speak_capture_;
  std::array<Direction, 2> directions_;
  // Microphone audio captured before this moment is not forwarded to the Speak run.
  Clock::time_point speak_accept_after_;
  MicrophoneMeter meter_;
  std::uint64_t dropped_microphone_chunks_ = 0;
};

// The receiver is destroyed on return, so the sender leads nowhere. This is how Speak drops
// microphone audio while no run takes it.
Sender<engine::CapturedAudio> closed_capture_sender(std::size_t capacity) {
  auto channel = make_channel<engine::CapturedAudio>(capacity);
  return std::move(channel.sender);
}

MeetingSession::MeetingSession(MeetingSessionInputs inputs, boost::asio::any_io_executor executor,
                               std::shared_ptr<detail::LiveTasks> live)
    : in_(std::move(inputs)),
      executor_(std::move(executor)),
      live_(std::move(live)),
      timings_(*in_.timings),
      failures_(make_channel<engine::DirectionFailure>(failures_capacity)),
      ready_(make_unbounded_channel<ReadyNotice>()),
      captions_(make_channel<SessionCaption>(captions_capacity)),
      usage_(make_unbounded_channel<engine::UsageRecord>()),
      speak_capture_(closed_capture_sender(engine::capture_channel_capacity)),
      directions_{Direction{spawn(idle_direction(MeetingDirection::Speak)), 0, DirectionStop()},
                  Direction{spawn(idle_direction(MeetingDirection::Listen)), 0, DirectionStop()}},
      speak_accept_after_(Clock::now()),
      meter_(new_microphone_meter(Clock::now())) {}

boost::asio::awaitable<void> MeetingSession::run() {
  if (in_.speak_monitor) {
    auto tap = audio::new_monitor_tap(in_.speak_monitor);
    monitor_tap_ = std::move(tap.tap);
    spawn(audio::run_speak_monitor_task(std::move(tap.receiver), in_.speak_monitor));
  }
  // One playback worker per direction serves the whole session. Each start attaches its own stream
  // to the worker's feed, so the workers are not restarted with the runs.
  for (auto direction : both_directions) {
    auto feed = make_channel<audio::PlaybackWorkerMessage>(audio::playback_worker_capacity);
    feeds_[index_of(direction)] = std::move(feed.sender);
    spawn(audio::run_playback_worker(std::move(feed.receiver), in_.queues[index_of(direction)],
                                     in_.generations[index_of(direction)]));
  }

  // One pass takes at most one message from every source, so a busy source
  // (the microphone) cannot hold back the others; when none had anything
  // the loop parks on one timer that every source wakes. Nothing is raced
  // or cancelled per message.
  WakeTimer wake(executor_);
  Sources open;
  for (;;) {
    // Checked at the head of each pass, so waiting messages delay a shutdown by one pass at most.
    // A vanished sender counts as a request too, since nobody could ask any more.
    if (in_.shutdown.has_changed() || in_.shutdown.sender_gone()) {
      co_await shut_down();
      co_return;
    }
    bool handled = false;
    handled |= take_one(usage_.receiver, open.usage, [&](engine::UsageRecord record) { on_usage(std::move(record)); });
    // Looked at before the microphone, so that a changed generation has already closed the old
    // Speak channel when this pass forwards a chunk. The change is marked as seen before it is
    // handled, so one that arrives meanwhile is noticed on the next pass.
    if (open.signal) {
      if (in_.command_signal.has_changed()) {
        (void)in_.command_signal.borrow_and_mark();
        on_signal();
        handled = true;
      } else if (in_.command_signal.sender_gone()) {
        // Only reached when no change is waiting, so the last change before the sender went away
        // is still handled.
        open.signal = false;
      }
    }
    handled |= take_one(failures_.receiver, open.failures,
                        [&](engine::DirectionFailure failure) { on_failure(std::move(failure)); });
    handled |= take_one(ready_.receiver, open.ready, [&](ReadyNotice notice) { on_ready(notice); });
    handled |= take_one(captions_.receiver, open.captions, [&](SessionCaption caption) { on_caption(std::move(caption)); });
    handled |= take_one(in_.microphone, open.microphone,
                        [&](audio::CaptureChunk chunk) { on_microphone(std::move(chunk)); });
    handled |= take_one(in_.commands, open.commands,
                        [&](QueuedSessionCommand command) { on_command(std::move(command)); });
    // The loop parks only after a pass in which no source had anything.
    if (handled) continue;
    co_await wake.park(
        [&](const std::shared_ptr<boost::asio::steady_timer>& timer) {
          bool ready = in_.shutdown.changed_or_wake(timer);
          // The call stands to the left of `||` on purpose. Written as `ready || call`, the first
          // ready source would skip the calls after it, and those sources would not get the timer.
          if (open.signal) ready = in_.command_signal.changed_or_wake(timer) || ready;
          ready = ready_or_wake(usage_.receiver, open.usage, timer) || ready;
          ready = ready_or_wake(failures_.receiver, open.failures, timer) || ready;
          ready = ready_or_wake(ready_.receiver, open.ready, timer) || ready;
          ready = ready_or_wake(captions_.receiver, open.captions, timer) || ready;
          ready = ready_or_wake(in_.microphone, open.microphone, timer) || ready;
          ready = ready_or_wake(in_.commands, open.commands, timer) || ready;
          return ready;
        },
        [&](const std::shared_ptr<boost::asio::steady_timer>& timer) {
          // Has to name the same sources as the registration above, under the same flags. A source
          // added to one list belongs in the other, and in the pass that reads it.
          in_.shutdown.forget_wake(timer);
          if (open.signal) in_.command_signal.forget_wake(timer);
          forget_wake(usage_.receiver, open.usage, timer);
          forget_wake(failures_.receiver, open.failures, timer);
          forget_wake(ready_.receiver, open.ready, timer);
          forget_wake(captions_.receiver, open.captions, timer);
          forget_wake(in_.microphone, open.microphone, timer);
          forget_wake(in_.commands, open.commands, timer);
        });
  }
}

// Returns at once: the old task is asked to stop, the slot gets an idle task, and the old handle
// goes to a task that waits for its end. Calling it for a direction that is already idle only
// retires another finished task. It leaves the generation alone, which is up to the caller.
void MeetingSession::stop_direction(MeetingDirection direction) {
  Direction& current = slot(direction);
  current.stop.request_stop();
  DirectionHandle previous = std::exchange(current.handle, spawn(idle_direction(direction)));
  spawn(retire_direction_task(std::move(previous), timings_.direction_retire_limit));
}

void MeetingSession::save_usage_record(const engine::UsageRecord& record) {
  auto pending = pending_bills_.find(record.id);
  // Not found means that the start named no history session or that the record was already
  // handled.
  if (pending == pending_bills_.end()) return;
  const PendingBill bill = std::move(pending->second);
  // Erased before saving, so a missing history or a failed save does not leave shut_down waiting
  // for a record that already came.
  pending_bills_.erase(pending);
  if (!in_.history) return;
  auto archive = in_.history->lock_session_history();
  if (auto saved = archive->record_usage_bill(bill.session_id, archived_bill(record, bill.personal)); !saved) {
    log::failure("KELVRA_ARCHIVE usage save failed: {}", saved.error().user_text);
  }
}

void MeetingSession::on_usage(engine::UsageRecord record) {
  save_usage_record(record);
  in_.reports->refresh_record_lists(in_.history);
}

// One signal may stand for several changes, so both directions are compared with their counters
// and those already up to date are skipped. This stops an outdated run without waiting for its
// command to reach the head of the queue.
void MeetingSession::on_signal() {
  for (auto direction : both_directions) {
    const std::uint64_t current = counter(direction).load();
    if (current == slot(direction).generation) continue;
    stop_direction(direction);
    if (direction == MeetingDirection::Speak) {
      // The old task's channel ends here, so no further microphone audio
      // reaches it.
      speak_capture_ = closed_capture_sender(1);
      speak_accept_after_ = Clock::now();
      meter_ = new_microphone_meter(Clock::now());
    } else {
      (void)engine::replace_capture_sender(*in_.listen_capture);
    }
    // Without this, the next signal would stop the direction again, together with any run started
    // since.
    slot(direction).generation = current;
  }
}

// A failure in one direction ends both. Raising both counters first makes everything still queued
// from either run stale: if both fail together at generations 4 and 7, the first failure moves
// them to 5 and 8, and the second is ignored, so one notice appears.
void MeetingSession::on_failure(engine::DirectionFailure failure) {
  if (moved_on(failure.direction, failure.generation)) return;
  std::array<std::uint64_t, 2> now_at{};
  for (auto direction : both_directions) now_at[index_of(direction)] = counter(direction).fetch_add(1) + 1;
  for (auto direction : both_directions) stop_direction(direction);
  for (auto& queue : in_.queues) queue->flush_playback();
  if (in_.history) {
    auto archive = in_.history->lock_session_history();
    if (!is_venue_session(*archive)) {
      if (auto closed = archive->close_active_session(); !closed) {
        log::failure("KELVRA_ARCHIVE finish failed: {}", closed.error().user_text);
      }
    }
  }
  // Comes after the block above has released the history lock, because the report is handed the
  // history as well. The stamps carry the raised numbers, as the old ones would already be
  // outdated.
  in_.reports->show_connection_failure(stamp(MeetingDirection::Speak, now_at[0]),
                                       stamp(MeetingDirection::Listen, now_at[1]), std::move(failure.text),
                                       in_.history);
}

void MeetingSession::on_ready(ReadyNotice notice) {
  if (moved_on(notice.direction, notice.generation)) return;
  in_.reports->show_session_started(stamp(notice.direction, notice.generation));
}

// Both directions write into one transcript. Each caption rebuilds the rows twice: in full for the
// history, and cut to the last 200 for the window.
void MeetingSession::on_caption(SessionCaption caption) {
  const MeetingDirection direction = caption.message.direction;
  if (moved_on(direction, caption.generation)) return;
  if (in_.history) {
    // `active` is a copy and the lock ends with this statement, so the history is not held while
    // the rows are built.
    auto active = in_.history->lock_session_history()->active();
    // A new history session starts a new transcript.
    if (active != transcript_session_) {
      transcript_ = CaptionRowBuilder{};
      transcript_session_ = std::move(active);
    }
  }
  const std::uint8_t side = direction == MeetingDirection::Speak ? 0 : 1;
  const auto event = caption_event(caption.message);
  {
    // Held for the whole call because the language pair is passed by reference.
    std::lock_guard lock(in_.meeting_languages->mutex);
    meeting_chat_row(transcript_, side, in_.meeting_languages->pair, event);
  }

  if (in_.history) {
    // Built before the lock is taken, so the history is held only for the write.
    const auto rows = chat_rows_model(transcript_);
    auto archive = in_.history->lock_session_history();
    if (!is_venue_session(*archive)) {
      if (auto recorded = archive->record_caption(rows); !recorded) {
        log::failure("KELVRA_ARCHIVE update failed: {}", recorded.error().user_text);
      }
    }
  }

  api::CaptionRows rows;
  api::TextList times;
  for (auto& row : build_chat_rows(transcript_.rows, true)) {
    rows.push_back(api::CaptionRow{std::move(row.original), std::move(row.translation), row.mine});
    times.push_back(std::move(row.time));
  }
  std::string update_text;
  // Searches the full transcript, not the capped rows, for the first row with a time. A time of
  // "14:03:27" gives "14:03".
  for (const auto& row : transcript_.rows) {
    if (row.time.empty()) continue;
    update_text = std::string(first_characters(row.time, 5));
    break;
  }
  in_.reports->show_caption_rows(stamp(direction, caption.generation), std::move(rows), std::move(times),
                                 std::move(update_text));
}

void MeetingSession::on_microphone(audio::CaptureChunk chunk) {
  if (!audio::capture_chunk_is_current(chunk)) return;
  // Measured before the chunk is moved away below, and also for audio that is not forwarded, so
  // the level display works without a run.
  auto status = mic_level_text(meter_, chunk.samples, Clock::now());
  if (chunk.captured_at >= speak_accept_after_) {
    auto block = engine::captured_audio_from_chunk(std::move(chunk), engine::CaptureSource::Microphone);
    // A full queue drops the chunk, since waiting here would hold up the whole loop. Other
    // failures, such as a closed channel while Speak is idle, are expected and not counted.
    if (speak_capture_.try_send(std::move(block)).status == SendStatus::Full) {
      ++dropped_microphone_chunks_;
      // True for 1, 2, 4, 8 and so on, so 100 dropped chunks write 7 lines and not 100.
      if (std::has_single_bit(dropped_microphone_chunks_)) {
        log::failure("KELVRA_MIC forward_queue_dropped_chunks={}", dropped_microphone_chunks_);
      }
    }
  }
  if (status) {
    in_.reports->show_microphone_status(stamp(MeetingDirection::Speak, counter(MeetingDirection::Speak).load()),
                                        std::move(*status), meter_.level);
  }
}

void MeetingSession::on_command(QueuedSessionCommand command) {
  const MeetingDirection direction = command.command.direction();
  // A command that a later change has overtaken does nothing, whether it is a start or a stop.
  if (moved_on(direction, command.generation)) return;
  if (command.command.is_start()) {
    start_direction(std::move(command));
    return;
  }
  if (direction == MeetingDirection::Speak) {
    meter_ = new_microphone_meter(Clock::now());
    speak_accept_after_ = Clock::now();
  }
  stop_direction(direction);
  // Without the flush, translated audio already queued would play on after the stop.
  in_.queues[index_of(direction)]->flush_playback();
}

// Nothing in here suspends, so the loop handles no other message meanwhile, but other threads can
// raise the counter at any point. That is why moved_on is asked more than once. An early return
// leaves the idle task from stop_direction in place, and no new run exists until the end of the
// function.
void MeetingSession::start_direction(QueuedSessionCommand command) {
  const auto& start = std::get<SessionCommand::Start>(command.command.value);
  const MeetingDirection direction = start.direction;
  const providers::ProviderKind kind = start.provider;
  const std::uint64_t generation = command.generation;

  // Set first, so that a signal for this same generation, handled after this command, finds the
  // direction up to date and does not stop the new run.
  slot(direction).generation = generation;
  // Audio captured before the user asked for this start is never sent.
  if (direction == MeetingDirection::Speak) speak_accept_after_ = command.dispatched_at;
  stop_direction(direction);

  auto fail = [&](std::string text) {
    in_.reports->stop_on_access_failure(stamp(direction, generation), std::move(text));
  };
  // A check's fixed English text reaches the notice as its reason's words.
  auto refuse = [&](const Error& error) {
    fail(engine::failure_notice_text(providers::ProviderError::protocol(redact_secrets(error.user_text))));
  };
  if (!in_.access) return fail("Kelvra 服务端尚未配置");
  if (moved_on(direction, generation)) return;

  // Both are copied once and used to the end, so a change made meanwhile cannot mix two kinds of
  // access in one start.
  const bool personal = in_.personal_access->get();
  const providers::EnvProviderKeys keys = in_.personal_keys->get();
  // The settings lock covers only the validation and is released before any call into the access
  // object.
  auto options = [&] {
    std::lock_guard lock(in_.settings->mutex);
    return validate_voice_selection(kind, in_.settings->settings, keys);
  }();
  if (!options) return refuse(options.error());
  // With personal access the provider is made from the user's keys by the factory. Otherwise the
  // options also need the relay address, and the access object makes the provider.
  if (!personal) {
    const auto token = in_.access->cached_access_token();
    auto relay_url = in_.access->managed_relay_url(providers::provider_service_name(kind));
    // The address error is the service's own wording and holds no secret.
    if (!relay_url) return fail(relay_url.error().user_text);
    options->relay = providers::ManagedRelay{std::move(*relay_url), token.value_or(std::string()), std::nullopt,
                                             "meeting", direction};
  }
  // Asked again before the provider is created. It returns without a notice, because a newer
  // change now decides what the user sees.
  if (moved_on(direction, generation)) return;

  log::status("KELVRA_CMD {} {} route=Live", api::meeting_direction_name(direction),
              providers::provider_kind_name(kind));
  auto provider = [&]() -> Result<std::unique_ptr<providers::TranslationProvider>> {
    if (personal) return in_.provider_factory(kind, keys, *options);
    const store::NodePreference node = [&] {
      std::lock_guard lock(in_.settings->mutex);
      return in_.settings->settings.translation_node;
    }();
    return in_.access->managed_translation_config(kind, keys, *options, node);
  }();
  if (!provider) return refuse(provider.error());
  auto admitted = in_.access->session_access_context(std::move(*provider), personal, kind,
                                                      has_personal_key(keys, kind), command.start_admission);
  if (!admitted) return refuse(admitted.error());
  // Wraps the admitted provider so that its ready notice reaches on_ready with this run's
  // generation and direction.
  auto reporting =
      std::make_unique<ReadyReportingProvider>(std::move(*admitted), ready_.sender, generation, direction);

  // The same id goes into the run's usage record below. The entry has to exist before the task is
  // spawned, or the record would find no bill to belong to.
  const std::string record_id = new_uuid_v4().to_string();
  if (command.archive_context) pending_bills_[record_id] = PendingBill{*command.archive_context, personal};

  // Copies share one signal, so this loop and the account refresh can both end the run.
  DirectionStop stop;
  in_.access->spawn_account_refresh(executor_, personal, in_.generations[index_of(direction)], generation, stop,
                                    in_.reports);

  // Listen swaps the sender shared with its capture side, while Speak makes a channel whose sender
  // the loop keeps. It is held here until the task exists.
  std::optional<Sender<engine::CapturedAudio>> speak_sender;
  Receiver<engine::CapturedAudio> capture = [&] {
    if (direction == MeetingDirection::Listen) return engine::replace_capture_sender(*in_.listen_capture);
    auto channel = make_channel<engine::CapturedAudio>(engine::capture_channel_capacity);
    speak_sender = std::move(channel.sender);
    return std::move(channel.receiver);
  }();

  // A channel for this run alone. When the run ends and drops its sender, the forwarder ends with
  // it.
  auto caption_input = make_channel<engine::CaptionMessage>(forwarder_capacity);
  spawn(run_session_forwarder(std::move(caption_input.receiver), captions_.sender,
                              in_.generations[index_of(direction)], generation));

  Sender<audio::TranslatedAudio> playback = [&] {
    auto& feed = *feeds_[index_of(direction)];
    // Only Speak audio can also go to the monitor, and only when the session was given one.
    if (direction == MeetingDirection::Speak && monitor_tap_) {
      return audio::spawn_playback_worker_with_monitor(executor_, feed, in_.generations[index_of(direction)],
                                                       generation, *monitor_tap_);
    }
    return audio::spawn_playback_worker(executor_, feed, in_.generations[index_of(direction)], generation);
  }();

  engine::DirectionTaskInputs inputs{.languages = start.languages,
                                     .state = engine::new_engine_audio_path(direction, kind),
                                     .usage_init = engine::UsageInit{record_id, usage_.sender},
                                     .capture = std::move(capture),
                                     .stop = stop.subscribe(),
                                     .playback = std::move(playback),
                                     .captions = std::move(caption_input.sender),
                                     .failures = failures_.sender,
                                     .provider = std::move(reporting),
                                     .generation = generation,
                                     .direction = direction,
                                     .kind = kind};
  Direction& current = slot(direction);
  // Replaces the idle task that stop_direction put here. The run has subscribed to `stop` by now,
  // so moving the signal into the slot keeps the two connected.
  current.handle = spawn(direction_task(std::move(inputs), in_.timings));
  current.stop = std::move(stop);
  // From here on_microphone feeds the new run.
  if (speak_sender) speak_capture_ = std::move(*speak_sender);
}

// Both limits count from the start of the shutdown. If the grace were 2 seconds and the deadline
// 5, tasks that use up the grace would leave about 3 seconds for the bills, less the time aborted
// tasks take to end.
boost::asio::awaitable<void> MeetingSession::shut_down() {
  const auto deadline = Clock::now() + timings_.session_stop_deadline;
  // Both are asked before either is awaited, so they wind down side by side.
  for (auto& direction : directions_) direction.stop.request_stop();
  co_await end_direction_tasks(directions_[0].handle, directions_[1].handle, Clock::now() + timings_.session_stop_grace);

  // Records already queued are saved first without looking at the clock, so they are kept even if
  // ending the tasks took longer than the deadline.
  for (auto queued = usage_.receiver.try_receive(); queued.status == ReceiveStatus::Received;
       queued = usage_.receiver.try_receive()) {
    save_usage_record(*queued.value);
  }
  while (!pending_bills_.empty()) {
    auto next = co_await select(usage_.receiver.receive(), sleep_until(deadline));
    // Index 0 is a received record; anything else means that the deadline passed, and bills still
    // missing are given up.
    if (next.index() != 0) break;
    std::optional<engine::UsageRecord> record = std::move(std::get<0>(next));
    if (!record) break;
    save_usage_record(*record);
  }
}

}  // namespace

ProviderFactory default_provider_factory() {
  return [](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
            const providers::ProviderOptions& options) -> Result<std::unique_ptr<providers::TranslationProvider>> {
    return providers::create_provider(kind, keys, options);
  };
}

boost::asio::awaitable<void> run_meeting_session(MeetingSessionInputs inputs,
                                                 std::shared_ptr<detail::LiveTasks> live) {
  auto executor = co_await boost::asio::this_coro::executor;
  // Lives in this coroutine until run() returns. Tasks it spawned may go on after that and are
  // finished by session_thread_main.
  MeetingSession session(std::move(inputs), std::move(executor), std::move(live));
  co_await session.run();
}

// The inner block sets the order: the loop ends, the remaining tasks finish, the io_context is
// destroyed, and only then is the confirmation sent. Whoever receives it knows that no session
// task is running any more.
void session_thread_main(MeetingSessionInputs inputs, Sender<std::monostate> confirmation) {
  set_current_thread_name("kelvra-session");
  {
    boost::asio::io_context context(1);
    auto live = std::make_shared<detail::LiveTasks>();
    auto loop = spawn_task(context.get_executor(), run_meeting_session(std::move(inputs), live));
    // Handles one event at a time so that it can stop as soon as the loop's task ends, even if
    // other tasks still have work. A result of 0 means that the context has run out of work.
    while (!loop.is_finished() && context.run_one() > 0) {
    }
    // Retired and forwarding tasks may still run; none may outlive the
    // io_context they run on.
    KELVRA_CHECK(detail::finish_live_tasks(context, *live), "a session task did not end");
  }
  (void)confirmation.try_send(std::monostate{});
}

// The thread is detached and cannot be joined, so `confirmation` is how its end becomes known.
void start_session_thread(MeetingSessionInputs inputs, Sender<std::monostate> confirmation) {
  std::thread(session_thread_main, std::move(inputs), std::move(confirmation)).detach();
}

}  // namespace kelvra::app::session
