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

  // Errors before connecting: Protocol "unsupported openai target <code>",
  // "not the translation model" (an endpoint naming another model), the
  // override check; MissingKey without key and relay. Then the connection's
  // errors, and while handshaking Network for a close ("relay close text"),
  // "socket closed" or a read or send error, Protocol with an "error"
  // event's text (secrets replaced).
  boost::asio::awaitable<Result<SessionReady, ProviderError>> connect(SessionParams params,
                                                                      Sender<ProviderEvent> events) override;
  // Only 24,000 Hz frames.
  Result<void, ProviderError> send_audio(AudioFrame frame) override;
};

inline std::unique_ptr<OpenAiProvider> new_openai_provider(std::optional<std::string> api_key,
                                                         std::optional<std::string> endpoint_override,
                                                         ConnectionSettings settings = {}) {
  return std::make_unique<OpenAiProvider>(std::move(api_key), std::move(endpoint_override), std::move(settings));
}

}  // namespace kelvra::providers
