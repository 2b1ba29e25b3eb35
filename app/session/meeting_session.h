#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "app/history/session_archive.h"
#include "app/session/guarded.h"
#include "app/session/session_access.h"
#include "app/session/session_commands.h"
#include "app/session/session_reports.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"
#include "audio/capture_chunk.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"
#include "base/live_tasks.h"
#include "base/timings.h"
#include "base/watch.h"
#include "engine/capture_sender.h"
#include "engine/direction_language_codes.h"
#include "engine/wait_clock.h"
#include "providers/provider_factory.h"

namespace kelvra::app::session {

// Room in the microphone channel, in 20 ms chunks.
inline constexpr std::size_t microphone_channel_capacity = 128;

// Builds the provider of a session on personal keys; tests point it at a
// local server through the options' endpoint_override.
using ProviderFactory = std::function<Result<std::unique_ptr<providers::TranslationProvider>>(
    providers::ProviderKind, const providers::EnvProviderKeys&, const providers::ProviderOptions&)>;

// create_provider.
ProviderFactory default_provider_factory();

// Everything the session loop runs on, moved in by the main routine.
struct MeetingSessionInputs {
  std::shared_ptr<SessionAccess> access;  // none: no account service
  std::shared_ptr<audio::SpeakMonitor> speak_monitor;
  std::array<std::shared_ptr<audio::PlaybackQueue>, 2> queues;          // A (Speak), B (Listen)
  std::array<std::shared_ptr<audio::GenerationCounter>, 2> generations;  // those of the SessionCommands
  WatchReceiver<bool> shutdown;                // any change, or its sender gone, ends the loop
  WatchReceiver<std::uint64_t> command_signal;  // CommandSignal::subscribe
  Receiver<audio::CaptureChunk> microphone;
  Receiver<QueuedSessionCommand> commands;
  std::shared_ptr<SessionReports> reports;
  std::shared_ptr<engine::CaptureSender> listen_capture;
  std::shared_ptr<engine::HeardAudio> heard_audio = nullptr;  // notes every microphone block; may be null
  // The records the window's handlers change, shared with them.
  std::shared_ptr<store::SharedMeetingPair> meeting_languages;
  std::shared_ptr<Guarded<bool>> personal_access;  // true: the user's own keys
  std::shared_ptr<Guarded<providers::EnvProviderKeys>> personal_keys;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<history::SharedSessionHistory> history;  // may be null
  ProviderFactory provider_factory = default_provider_factory();
  std::shared_ptr<const Timings> timings = std::make_shared<Timings>();
};

// The meeting session hub: starts and stops the two direction tasks on the
// commands it receives, forwards microphone audio to Speak, books captions
// and bills in the history and reports to the window. Runs on the calling
// coroutine's single-threaded runtime until the shutdown watch changes, then
// stops both directions within Timings::session_stop_grace (aborting them
// after it), waits for the outstanding bills until
// Timings::session_stop_deadline after the shut-down began, and returns.
//
// Detached tasks it starts (forwarders, playback workers, retire and refresh
// tasks) are listed in `live`; whoever runs the io_context ends them before
// it goes (session_thread_main does).
boost::asio::awaitable<void> run_meeting_session(MeetingSessionInputs inputs,
                                                 std::shared_ptr<kelvra::detail::LiveTasks> live);

// The session thread's body: one io_context on the calling thread, the loop
// run to its end, every task it left ended, one message on `confirmation`
// (a receiver that stopped waiting is ignored), then the runtime dropped.
void session_thread_main(MeetingSessionInputs inputs, Sender<std::monostate> confirmation);

// Starts session_thread_main on a new unnamed, detached thread.
void start_session_thread(MeetingSessionInputs inputs, Sender<std::monostate> confirmation);

}  // namespace kelvra::app::session
