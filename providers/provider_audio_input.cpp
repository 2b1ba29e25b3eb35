/*
 * Moves captured frames from the provider object to the current session's writer. One mutex covers
 * the writer slot and the stall bookkeeping, while log lines and the release of a refused frame or
 * replaced writer wait until it is unlocked. A push needs an installed writer and a clear `closed`
 * flag. Installing fills the slot and then clears the flag; closing sets the flag and then empties
 * the slot.
 */
#include "providers/provider_audio_input.h"

#include <bit>

#include "base/log.h"
#include "providers/provider_failure_texts.h"

namespace kelvra::providers {

Result<void, ProviderError> push_provider_audio(ProviderAudioInput& input, AudioFrame frame,
                                                std::chrono::steady_clock::time_point now) {
  if (input.closed->load()) return fail(ProviderError::protocol(std::string(session_already_closed_text)));
  // A refused frame comes back in `outcome` and is released after the lock.
  TrySendResult<AudioFrame> outcome{SendStatus::Sent, std::nullopt};
  bool stalled = false;
  std::uint64_t dropped = 0;
  {
    std::lock_guard lock(input.pcm_lock);
    if (!input.writer) return fail(ProviderError::protocol(std::string(audio_writer_not_started_text)));
    outcome = input.writer->frames.try_send(std::move(frame));
    // One accepted frame ends the stall, so `full_since` measures an unbroken run of refusals.
    if (outcome.status == SendStatus::Sent) input.full_since.reset();
    if (outcome.status == SendStatus::Full) {
      if (!input.full_since) input.full_since = now;
      // The first refusal measures zero and never fails. If it came at 10.0 s, one at 14.9 s is
      // still only dropped and one at 15.0 s ends in the backlog error.
      stalled = now - *input.full_since >= writer_stall_limit;
      dropped = ++input.dropped_frames;
    }
  }
  switch (outcome.status) {
    case SendStatus::Sent: return {};
    case SendStatus::Full:
      if (stalled) return fail(ProviderError::network(std::string(audio_input_backlog_text)));
      // Drops 1, 2, 4 and 8 are logged, 3 and 5 are not. Installing a new writer does not reset
      // the total.
      if (std::has_single_bit(dropped)) log::failure("KELVRA_PROVIDER_AUDIO writer_full_dropped_frames={}", dropped);
      return {};
    case SendStatus::Closed: return fail(ProviderError::network(std::string(audio_writer_closed_text)));
  }
  return {};
}

Result<void, ProviderError> send_provider_audio(ProviderAudioInput& input, AudioFrame frame,
                                                std::uint32_t expected_rate) {
  if (frame.sample_rate != expected_rate) {
    return fail(ProviderError::sample_rate_mismatch(frame.sample_rate, expected_rate));
  }
  return push_provider_audio(input, std::move(frame));
}

void install_audio_writer(ProviderAudioInput& input, SessionAudio writer) {
  // The old sender is dropped after the lock is released.
  std::optional<SessionAudio> previous;
  {
    std::lock_guard lock(input.pcm_lock);
    previous = std::exchange(input.writer, std::move(writer));
    input.full_since.reset();
  }
  // Cleared last: if it came first, a push could pass the check and still meet the old writer or
  // an empty slot.
  input.closed->store(false);
}

void close_provider_audio(ProviderAudioInput& input) {
  input.closed->store(true);
  // Dropped after the lock: the writer's channel closes and wakes it.
  std::optional<SessionAudio> writer;
  {
    std::lock_guard lock(input.pcm_lock);
    writer = std::exchange(input.writer, std::nullopt);
  }
}

}  // namespace kelvra::providers
