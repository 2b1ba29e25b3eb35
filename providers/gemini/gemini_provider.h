#pragma once

#include <memory>

#include "providers/keyed_service_provider.h"

namespace kelvra::providers {

// The Gemini live translation service: one setup message, then 16 kHz PCM up
// as Base64, translated 24 kHz audio, transcripts and goAway notices down.
// It reports no usage. The key travels only in the default endpoint's query;
// an endpoint override is used as written, without the key.
class GeminiProvider final : public KeyedServiceProvider {
 public:
  GeminiProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                 ConnectionSettings settings = {});

  // Only 16,000 Hz frames.
  Result<void, ProviderError> send_audio(AudioFrame frame) override;

 private:
  // Errors before connecting: Protocol "unsupported gemini target <code>";
  // MissingKey without key and relay. Then the connection's errors, Network
  // when the setup cannot be sent or the socket closes, ends or fails before
  // setupComplete, and Protocol with a setup error's text (secrets replaced).
  boost::asio::awaitable<Result<SessionReady, ProviderError>> start_session(SessionParams params,
                                                                            Sender<ProviderEvent> events) override;
};

inline std::unique_ptr<GeminiProvider> new_gemini_provider(std::optional<std::string> api_key,
                                                           std::optional<std::string> endpoint_override,
                                                           ConnectionSettings settings = {}) {
  return std::make_unique<GeminiProvider>(std::move(api_key), std::move(endpoint_override), std::move(settings));
}

}  // namespace kelvra::providers
