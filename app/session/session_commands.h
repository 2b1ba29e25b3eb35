#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "api/meeting_direction.h"
#include "app/session/guarded.h"
#include "app/session/start_admission.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"
#include "base/watch.h"
#include "engine/direction_language_codes.h"
#include "providers/provider_kind.h"

namespace kelvra::app::session {

// Room in the meeting command channel.
inline constexpr std::size_t session_command_capacity = 32;

// What the UI asks of one meeting direction.
struct SessionCommand {
  struct Start {
    engine::MeetingLanguages languages;  // a copy of the selection when the command was built
    api::MeetingDirection direction = api::MeetingDirection::Speak;
    providers::ProviderKind provider = providers::ProviderKind::DoubaoAst;

    bool operator==(const Start&) const = default;
  };
  struct Stop {
    api::MeetingDirection direction = api::MeetingDirection::Speak;

    bool operator==(const Stop&) const = default;
  };

  std::variant<Start, Stop> value;

  static SessionCommand start(engine::MeetingLanguages languages, api::MeetingDirection direction,
                              providers::ProviderKind provider);
  static SessionCommand stop(api::MeetingDirection direction);

  api::MeetingDirection direction() const;
  bool is_start() const { return std::holds_alternative<Start>(value); }

  bool operator==(const SessionCommand&) const = default;
};

// The message of the command channel: the command with what was current when
// it was dispatched.
struct QueuedSessionCommand {
  SessionCommand command;
  std::uint64_t generation = 0;  // of the command's direction
  std::chrono::steady_clock::time_point dispatched_at;
  std::optional<std::string> archive_context;  // history session the bills go to
  std::shared_ptr<const StartAdmission> start_admission;
};

// A watch value raised by one at every dispatch, before the message is
// queued, so the loop stops a running direction even when the message itself
// cannot be delivered. Thread-safe.
class CommandSignal {
 public:
  CommandSignal();

  void raise();
  std::uint64_t value() const;
  // A receiver that has seen the current value.
  WatchReceiver<std::uint64_t> subscribe() const;

 private:
  mutable std::mutex mutex_;
  Watch<std::uint64_t> watch_;
};

// The UI's only way to steer the session loop. Every member is a shared
// reference: copies (moved into closures, handed to worker threads) see the
// same channel, counters, queues and slots. Nothing here blocks or waits.
//
// The generation of a direction moves by one at every command issued for
// it; the loop treats commands and running tasks of an older generation as
// stale.
struct SessionCommands {
  mutable Sender<QueuedSessionCommand> command_sender;  // sending never changes what the copies share
  std::shared_ptr<CommandSignal> command_signal;
  std::array<std::shared_ptr<audio::GenerationCounter>, 2> generations;  // index MeetingDirection
  std::array<std::shared_ptr<audio::PlaybackQueue>, 2> playback_queues;  // A: Speak, B: Listen
  // The two slots whose contents travel with every command. Lock order in a
  // dispatch: start admission, then archive context.
  std::shared_ptr<Guarded<std::optional<std::string>>> archive_context;
  std::shared_ptr<Guarded<std::shared_ptr<const StartAdmission>>> start_admission;
  // Absent until the main routine has made the monitor.
  std::shared_ptr<Guarded<std::shared_ptr<audio::SpeakMonitor>>> speak_monitor;

  audio::GenerationCounter& generation(api::MeetingDirection direction) const {
    return *generations[static_cast<std::size_t>(direction)];
  }
  std::uint64_t current_generation(api::MeetingDirection direction) const { return generation(direction).load(); }
};

struct NewSessionCommands {
  SessionCommands commands;
  Receiver<QueuedSessionCommand> receiver;  // the session loop's
};

// Generations 0, signal 0, both slots empty, no speak monitor. A capacity of
// 0 is a programming error.
NewSessionCommands new_session_commands(std::size_t capacity, std::shared_ptr<audio::PlaybackQueue> queue_a,
                                        std::shared_ptr<audio::PlaybackQueue> queue_b);

void set_speak_monitor(const SessionCommands& commands, std::shared_ptr<audio::SpeakMonitor> monitor);

enum class DispatchOutcome : std::uint8_t { Sent = 0, Stale = 1, Full = 2, Closed = 3 };

// Full and Closed give the whole message back.
struct DispatchResult {
  DispatchOutcome outcome = DispatchOutcome::Sent;
  std::optional<QueuedSessionCommand> returned;
};

// Flushes the direction's queue (and for Speak resets the monitor), raises
// the signal, then tries to queue the command under `generation` without
// waiting. The flush and the signal happen whatever the send does.
DispatchResult dispatch_session_command(const SessionCommands& commands, SessionCommand command,
                                        api::MeetingDirection direction, std::uint64_t generation);

// Moves the direction's generation on, dispatches Stop under the new value
// whatever becomes of it, and returns the new value.
std::uint64_t send_stop_command(const SessionCommands& commands, api::MeetingDirection direction);

struct GenerationDispatch {
  DispatchOutcome outcome = DispatchOutcome::Sent;
  std::uint64_t generation = 0;  // always expected + 1
};

// Dispatches only when the command's direction still holds `expected`, which
// it then moves to expected + 1 (Stale otherwise: nothing flushed, nothing
// raised, nothing sent). A message given back is dropped; after Full the
// caller keeps the returned generation for its next try.
GenerationDispatch dispatch_if_generation(const SessionCommands& commands, SessionCommand command,
                                          std::uint64_t expected);

// Moves the command's direction on by one and dispatches under the new value.
DispatchResult dispatch_with_new_generation(const SessionCommands& commands, SessionCommand command);

void set_start_admission(const SessionCommands& commands, std::shared_ptr<const StartAdmission> admission);
void set_archive_context(const SessionCommands& commands, std::optional<std::string> session_id);

// A Start waiting for its direction's input: the generation of the Stop that
// preceded it. UI thread only.
struct PendingStart {
  bool pending = false;
  std::uint64_t generation = 0;

  bool operator==(const PendingStart&) const = default;
};

using PendingStarts = std::array<PendingStart, 2>;  // index MeetingDirection

// Sends Stop to Speak and then to Listen.
void stop_both_directions(const SessionCommands& commands);

}  // namespace kelvra::app::session
