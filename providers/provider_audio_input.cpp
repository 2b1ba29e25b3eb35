#include "providers/provider_audio_input.h"

#include "providers/provider_failure_texts.h"

namespace kelvra::providers {

Result<void, ProviderError> push_provider_audio(ProviderAudioInput& input, AudioFrame frame) {
  if (input.closed->load()) return fail(ProviderError::protocol(std::string(session_already_closed_text)));
  // A refused frame comes back in `outcome` and is released after the lock.
  TrySendResult<AudioFrame> outcome{SendStatus::Sent, std::nullopt};
  {
    std::lock_guard lock(input.pcm_lock);
    if (!input.writer) return fail(ProviderError::protocol(std::string(audio_writer_not_started_text)));
    outcome = input.writer->try_send(std::move(frame));
  }
  switch (outcome.status) {
    case SendStatus::Sent: return {};
    case SendStatus::Full: return fail(ProviderError::network(std::string(audio_input_backlog_text)));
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

void install_audio_writer(ProviderAudioInput& input, Sender<AudioFrame> writer) {
  // The old sender is dropped after the lock is released.
  std::optional<Sender<AudioFrame>> previous;
  {
    std::lock_guard lock(input.pcm_lock);
    previous = std::exchange(input.writer, std::move(writer));
  }
  input.closed->store(false);
}

void close_provider_audio(ProviderAudioInput& input) {
  input.closed->store(true);
  // Dropped after the lock: the writer's channel closes and wakes it.
  std::optional<Sender<AudioFrame>> writer;
  {
    std::lock_guard lock(input.pcm_lock);
    writer = std::exchange(input.writer, std::nullopt);
  }
}

}  // namespace kelvra::providers
