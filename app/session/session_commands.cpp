/*
 * Turns a request to start or stop a direction into a message on a bounded channel, stamped with
 * that direction's generation. The entry points move the counter on first and then share one path,
 * which flushes playback, raises the signal and tries the send. Counters, signal, queues and slots
 * are shared between copies of the command set, so a slot has to be filled before the dispatch
 * that should carry it.
 */
#include "app/session/session_commands.h"

#include "base/check.h"

namespace kelvra::app::session {

SessionCommand SessionCommand::start(engine::MeetingLanguages languages, api::MeetingDirection direction,
                                     providers::ProviderKind provider) {
  return SessionCommand{Start{std::move(languages), direction, provider}};
}

SessionCommand SessionCommand::stop(api::MeetingDirection direction) { return SessionCommand{Stop{direction}}; }

api::MeetingDirection SessionCommand::direction() const {
  return std::visit([](const auto& command) { return command.direction; }, value);
}

CommandSignal::CommandSignal() : watch_(make_watch<std::uint64_t>(0)) {}

void CommandSignal::raise() {
  // Serialised so that the value only grows when several threads dispatch.
  std::lock_guard lock(mutex_);
  // Reading and sending are two steps: without the lock two threads could both read 4 and both
  // send 5, and the value would grow once for two raises.
  watch_.sender.send(watch_.sender.current() + 1);
}

std::uint64_t CommandSignal::value() const { return watch_.sender.current(); }

WatchReceiver<std::uint64_t> CommandSignal::subscribe() const {
  std::lock_guard lock(mutex_);
  WatchReceiver<std::uint64_t> receiver = watch_.receiver;
  // Raises made before the lock was taken count as seen, so the new receiver reports a change only
  // for later ones.
  receiver.borrow_and_mark();
  return receiver;
}

NewSessionCommands new_session_commands(std::size_t capacity, std::shared_ptr<audio::PlaybackQueue> queue_a,
                                        std::shared_ptr<audio::PlaybackQueue> queue_b) {
  KELVRA_CHECK(capacity > 0, "session command channel without room");
  KELVRA_CHECK(queue_a && queue_b, "session commands without playback queues");
  auto channel = make_channel<QueuedSessionCommand>(capacity);
  // The initialisers go by position, in the order of the fields. The two queues have the same
  // type, so swapping them would still compile but flush the wrong direction.
  SessionCommands commands{
      std::move(channel.sender),
      std::make_shared<CommandSignal>(),
      {std::make_shared<audio::GenerationCounter>(0), std::make_shared<audio::GenerationCounter>(0)},
      {std::move(queue_a), std::move(queue_b)},
      std::make_shared<Guarded<std::optional<std::string>>>(),
      std::make_shared<Guarded<std::shared_ptr<const StartAdmission>>>(),
      std::make_shared<Guarded<std::shared_ptr<audio::SpeakMonitor>>>(),
  };
  return {std::move(commands), std::move(channel.receiver)};
}

void set_speak_monitor(const SessionCommands& commands, std::shared_ptr<audio::SpeakMonitor> monitor) {
  commands.speak_monitor->set(std::move(monitor));
}

// The generation is taken as given, neither checked nor advanced here; callers move the counter
// first.
DispatchResult dispatch_session_command(const SessionCommands& commands, SessionCommand command,
                                        api::MeetingDirection direction, std::uint64_t generation) {
  // Queued speech of the direction stops the moment the user acts.
  commands.playback_queues[static_cast<std::size_t>(direction)]->flush_playback();
  if (direction == api::MeetingDirection::Speak) {
    if (auto monitor = commands.speak_monitor->get()) monitor->reset_monitor();
  }
  // Before the send, so a Stop that finds the channel full or closed still
  // stops the running task.
  commands.command_signal->raise();
  const auto dispatched_at = std::chrono::steady_clock::now();

  // Both slots stay locked across the send, so a setter cannot slip in
  // between the copies and the queueing.
  auto sent = commands.start_admission->with([&](const std::shared_ptr<const StartAdmission>& admission) {
    return commands.archive_context->with([&](const std::optional<std::string>& archive_context) {
      // The slots are copied, not emptied: later commands carry the same context and admission
      // until a setter replaces them.
      QueuedSessionCommand message{std::move(command), generation, dispatched_at, archive_context, admission};
      return commands.command_sender.try_send(std::move(message));
    });
  });
  switch (sent.status) {
    case SendStatus::Sent: return {DispatchOutcome::Sent, std::nullopt};
    case SendStatus::Full: return {DispatchOutcome::Full, std::move(sent.returned)};
    case SendStatus::Closed: break;
  }
  return {DispatchOutcome::Closed, std::move(sent.returned)};
}

std::uint64_t send_stop_command(const SessionCommands& commands, api::MeetingDirection direction) {
  // fetch_add returns the old value, hence the + 1: a counter at 7 becomes 8 and the Stop goes out
  // under 8. Concurrent callers get different numbers.
  const std::uint64_t generation = commands.generation(direction).fetch_add(1) + 1;
  (void)dispatch_session_command(commands, SessionCommand::stop(direction), direction, generation);
  return generation;
}

GenerationDispatch dispatch_if_generation(const SessionCommands& commands, SessionCommand command,
                                          std::uint64_t expected) {
  const auto direction = command.direction();
  std::uint64_t seen = expected;
  // Test and increment are one atomic step, so of two callers expecting 4 only one moves the
  // counter to 5 and dispatches. The counter stays at 5 even when the channel is full, so a retry
  // has to expect 5.
  if (!commands.generation(direction).compare_exchange_strong(seen, expected + 1)) {
    return {DispatchOutcome::Stale, expected + 1};
  }
  auto result = dispatch_session_command(commands, std::move(command), direction, expected + 1);
  return {result.outcome, expected + 1};
}

DispatchResult dispatch_with_new_generation(const SessionCommands& commands, SessionCommand command) {
  // Read before the command is moved into the dispatch below.
  const auto direction = command.direction();
  const std::uint64_t generation = commands.generation(direction).fetch_add(1) + 1;
  return dispatch_session_command(commands, std::move(command), direction, generation);
}

void set_start_admission(const SessionCommands& commands, std::shared_ptr<const StartAdmission> admission) {
  commands.start_admission->set(std::move(admission));
}

void set_archive_context(const SessionCommands& commands, std::optional<std::string> session_id) {
  commands.archive_context->set(std::move(session_id));
}

// Each direction has its own counter and message, so a Stop for Speak that cannot be queued does
// not keep Listen from getting its own.
void stop_both_directions(const SessionCommands& commands) {
  send_stop_command(commands, api::MeetingDirection::Speak);
  send_stop_command(commands, api::MeetingDirection::Listen);
}

}  // namespace kelvra::app::session
