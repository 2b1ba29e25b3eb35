/*
 * Runs one output by placing a drive loop between two forwarding tasks, one bringing room audio in
 * and one carrying captions out. run_venue_output rejects a blank target or an early stop before
 * it spawns anything, then races the loop against the stop signal. If the loop ends well, the
 * queued captions may still drain; in each case both tasks are then aborted and awaited. Dropped
 * channel ends carry the shutdown: a forwarder stops when its source ends or its destination is
 * gone.
 */
#include "engine/venue_output.h"

#include <string>
#include <string_view>

#include <boost/asio/this_coro.hpp>

#include "base/select.h"
#include "base/task.h"
#include "base/unicode.h"
#include "engine/engine_failure_texts.h"
#include "engine/gated_venue_provider.h"
#include "engine/venue_output_provider.h"

namespace kelvra::engine {
namespace {

using boost::asio::awaitable;
using providers::ProviderError;

// Nothing left once white space (the Unicode property) is trimmed from both ends.
bool is_blank(std::string_view text) {
  // Empty text counts as blank. Bytes that do not decode as UTF-8 count as content, so such a text
  // is not blank.
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto decoded = decode_utf8_at(text, offset);
    if (!decoded || !is_unicode_white_space(decoded->code_point)) return false;
    offset += decoded->length;
  }
  return true;
}

bool stop_is_set(const WatchReceiver<bool>& stop) { return stop.current() || stop.sender_gone(); }

std::string task_failure_text(const TaskOutcome<void>& outcome) {
  return outcome.status == TaskOutcome<void>::Status::Aborted ? std::string("cancelled") : outcome.failure;
}

// After the drive loop ended by itself: the captions still queued are
// delivered unless the stop signal comes first.
awaitable<Result<bool, ProviderError>> wait_for_transcripts(WatchReceiver<bool>& stop,
                                                            TaskHandle<void>& transcripts) {
  // Checked first so that a stop already set wins even when the caption task has finished too.
  if (stop_is_set(stop)) co_return true;
  auto woke = co_await select(wait_for_stop(stop), transcripts.wait());
  if (woke.index() == 0) co_return true;
  const TaskOutcome<void>& outcome = std::get<1>(woke);
  // Completion means the captions drained, so the service ended the output and the result is
  // false. An aborted or failed task becomes a protocol error with its reason.
  if (outcome.status == TaskOutcome<void>::Status::Completed) co_return false;
  co_return fail(ProviderError::protocol(std::string(venue_transcript_task_text) + ": " + task_failure_text(outcome)));
}

}  // namespace

namespace {

awaitable<void> wait_until_stopped(WatchReceiver<bool> stop) {
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  bool sender_alive = true;
  while (sender_alive && !stop.current()) {
    sender_alive = co_await stop.changed();
    // A cancelled wait has to leave the loop here, or it could go on waiting although the race
    // that started it is over.
    if (wait_is_cancelled(cancellation)) co_return;
  }
}

}  // namespace

Wait<void> wait_for_stop(WatchReceiver<bool> stop) { return Wait<void>(wait_until_stopped(std::move(stop))); }

awaitable<void> forward_venue_input(Receiver<VenueChunk> input, Sender<CapturedAudio> capture) {
  bool sent = true;
  while (sent) {
    std::optional<VenueChunk> block = co_await input.receive();
    if (!block) break;
    CapturedAudio audio{std::move(block->samples), block->channels, CaptureSource::Microphone, block->sample_rate,
                        std::nullopt};
    sent = co_await capture.send(std::move(audio));
  }
}

awaitable<void> forward_venue_transcripts(Receiver<CaptionMessage> captions,
                                          std::optional<Sender<CaptionMessage>> display) {
  bool sent = true;
  while (sent) {
    std::optional<CaptionMessage> message = co_await captions.receive();
    if (!message) break;
    // Without a display the messages are still taken and dropped; otherwise the bounded caption
    // channel would fill up and hold back the drive loop.
    if (display) sent = co_await display->send(std::move(*message));
  }
}

awaitable<VenueOutputResult> run_venue_output(VenueOutputInputs inputs, DriveContext context) {
  // Kept apart because the inputs are moved out piece by piece below, while both early returns and
  // the final one need it.
  const std::uint64_t index = inputs.output_index;
  if (is_blank(inputs.params.target_language)) {
    // The wrapper that closes the session when dropped does not exist yet, so the early returns
    // close the provider themselves.
    close_provider_if_present(inputs.provider);
    co_return VenueOutputResult{index, fail(ProviderError::protocol(std::string(venue_target_missing_text)))};
  }
  if (inputs.stop.current()) {
    close_provider_if_present(inputs.provider);
    co_return VenueOutputResult{index, true};
  }

  auto executor = co_await boost::asio::this_coro::executor;
  auto capture = make_channel<CapturedAudio>(venue_channel_capacity);
  TaskHandle<void> input_task =
      spawn_task(executor, forward_venue_input(std::move(inputs.input), std::move(capture.sender)));
  auto captions = make_channel<CaptionMessage>(venue_channel_capacity);
  TaskHandle<void> transcript_task =
      spawn_task(executor, forward_venue_transcripts(std::move(captions.receiver), std::move(inputs.captions)));

  EngineAudioPath path = new_engine_audio_path(api::MeetingDirection::Speak, inputs.params.provider_kind);
  std::unique_ptr<providers::TranslationProvider> provider;
  // A missing provider stays null and is not wrapped, so the drive loop receives it as missing.
  if (inputs.provider) provider = std::make_unique<VenueOutputProvider>(std::move(inputs.provider));
  // Nothing is sent on this channel here. Its sender stays in this frame, so the receiver given to
  // the loop is not disconnected while the loop runs.
  auto placeholder = make_channel<providers::ProviderEvent>(1);
  // Copied before the original moves into the drive inputs; the race and the wait for captions
  // both need it.
  WatchReceiver<bool> stop = inputs.stop;
  DriveInputs drive{std::move(path),
                    std::move(inputs.params),
                    std::move(capture.receiver),
                    std::move(placeholder.receiver),
                    std::move(inputs.stop),
                    std::move(provider),
                    std::move(inputs.playback),
                    std::move(captions.sender)};

  // A stop that wins drops the loop where it stands; dropping the wrapper
  // closes the session.
  auto raced = co_await select(drive_venue_output(std::move(drive), context), wait_for_stop(stop));
  // True stands when the stop signal wins the race; the branch below replaces it when the loop
  // ended first. A loop that failed returns its error without waiting for queued captions.
  Result<bool, ProviderError> outcome = true;
  if (raced.index() == 0) {
    DriveResult& driven = std::get<0>(raced);
    if (!driven.ok()) {
      outcome = fail(std::move(driven).error());
    } else {
      outcome = co_await wait_for_transcripts(stop, transcript_task);
    }
  }
  // Awaited, so that nothing of the output is left unwinding once it returned.
  transcript_task.abort();
  // Both tasks are aborted before either is awaited, so neither can hold up the return by waiting
  // for more audio or captions.
  input_task.abort();
  auto transcripts_ended = co_await transcript_task.wait();
  auto input_ended = co_await input_task.wait();
  (void)transcripts_ended;
  (void)input_ended;
  co_return VenueOutputResult{index, std::move(outcome)};
}

}  // namespace kelvra::engine
