#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "audio/playback_forwarder.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/timings.h"
#include "base/watch.h"
#include "engine/caption_message.h"
#include "engine/engine_audio_path.h"
#include "engine/usage_record.h"
#include "engine/wait_clock.h"
#include "providers/translation_provider.h"

namespace kelvra::engine {

// Events a provider session may queue for the loop.
inline constexpr std::size_t provider_event_capacity = 64;

// Everything one run of the drive loop owns for its lifetime.
struct DriveInputs {
  EngineAudioPath state;
  providers::SessionParams params;  // a copy goes to every connect
  Receiver<CapturedAudio> capture;
  // Read until the first connect replaces it; without a provider it stays.
  Receiver<providers::ProviderEvent> events;
  // Any change, or the loss of its sender, means stop.
  WatchReceiver<bool> stop;
  std::unique_ptr<providers::TranslationProvider> provider;  // none: no connect, audio dropped
  std::optional<Sender<audio::TranslatedAudio>> playback;
  std::optional<Sender<CaptionMessage>> captions;
};

// The time the loop runs on; tests give it a manual clock and short waits.
struct DriveContext {
  WaitClock& clock = WaitClock::system();
  const Timings& timings = Timings::defaults();
};

// The path comes back on a normal end (stop, the provider finished).
using DriveResult = Result<EngineAudioPath, providers::ProviderError>;

// One running direction: connects the provider (watching the stop signal),
// sends captured audio as it completes provider batches and one batch of
// silence on every tick of the provider's grid without captured audio
// (missed ticks are skipped, never sent in a burst), routes translated audio
// and transcripts to their forwarders and every event to `usage`,
// reconnects once when the event handling asks for it, and on a normal end
// waits up to Timings::final_usage_wait for the provider's final usage when
// the service confirms its ends. Every error ends the run; nothing is
// retried. Runs on the calling coroutine's single-threaded runtime.
// `usage` (may be null) must outlive the call.
boost::asio::awaitable<DriveResult> run_drive_loop(DriveInputs inputs, UsageTracker* usage, DriveContext context);

// The loop of a meeting direction with its usage record: the record is sent
// on `usage_init.records` when the run ends (with the error's text when it
// failed), or when the task is dropped.
boost::asio::awaitable<DriveResult> drive_meeting_direction(DriveInputs inputs, UsageInit usage_init,
                                                            DriveContext context);

// The loop of one venue output: no usage record.
boost::asio::awaitable<DriveResult> drive_venue_output(DriveInputs inputs, DriveContext context);

enum class ForwardSend { Sent, Stopped };

// Waits for room in the playback channel unless the stop signal changes
// first (then the item is dropped). Protocol "playback worker closed" when
// the receiver is gone.
boost::asio::awaitable<Result<ForwardSend, providers::ProviderError>> send_translated_audio(
    WatchReceiver<bool>& stop, Sender<audio::TranslatedAudio>& playback, audio::TranslatedAudio item);

// The same for captions, looking at the stop signal before the channel;
// Protocol "caption worker closed".
boost::asio::awaitable<Result<ForwardSend, providers::ProviderError>> send_caption_message(
    WatchReceiver<bool>& stop, Sender<CaptionMessage>& captions, CaptionMessage item);

// The grid point after `now`, on the grid of `previous` spaced `period` apart.
std::chrono::steady_clock::time_point next_tick_after(std::chrono::steady_clock::time_point previous,
                                                      std::chrono::steady_clock::duration period,
                                                      std::chrono::steady_clock::time_point now);

}  // namespace kelvra::engine
