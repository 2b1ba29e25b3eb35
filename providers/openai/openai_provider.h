#pragma once

#include <memory>

#include "providers/keyed_service_provider.h"

namespace kelvra::providers {

// The OpenAI realtime translation service: 24 kHz PCM up as Base64 appends,
// translated 24 kHz audio and transcript deltas down. It reports no usage.
class OpenAiProvider final : public KeyedServiceProvider {
 public:
  OpenAiProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                 ConnectionSettings settings = {});

  // Only 24,000 Hz frames.
  Result<void, ProviderError> send_audio(AudioFrame frame) override;

 private:
  // Errors before connecting: Protocol "unsupported openai target <code>",
  // "not the translation model" (an endpoint naming another model), the
  // override check; MissingKey without key and relay. Then the connection's
  // errors, and while handshaking Network for a close ("relay close text"),
  // the end of the stream or a read or send error (ConnectionFailure texts),
  // Protocol with an "error" event's text (cleaned).
  boost::asio::awaitable<Result<SessionReady, ProviderError>> start_session(SessionParams params,
                                                                            Sender<ProviderEvent> events) override;
};

inline std::unique_ptr<OpenAiProvider> new_openai_provider(std::optional<std::string> api_key,
                                                         std::optional<std::string> endpoint_override,
                                                         ConnectionSettings settings = {}) {
  return std::make_unique<OpenAiProvider>(std::move(api_key), std::move(endpoint_override), std::move(settings));
}

}  // namespace kelvra::providers
