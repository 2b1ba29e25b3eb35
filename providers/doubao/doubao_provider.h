#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/doubao_voice_records.h"
#include "providers/keyed_service_provider.h"

namespace kelvra::providers {

inline constexpr std::string_view doubao_default_host = "openspeech.bytedance.com";

// The endpoint override when given, else wss://<host>/api/v4/ast/v2/translate.
// Protocol "dialogue endpoint is not the translation product" for an
// override naming the service's dialogue product.
Result<std::string, ProviderError> doubao_endpoint(const std::optional<std::string>& endpoint_override,
                                                   std::string_view host);

// The Doubao simultaneous-interpretation service: 16 kHz PCM up in protobuf
// audio messages every 80 ms, translated 16 kHz speech, subtitles and usage
// down. Reached with a personal key or through the managed relay.
class DoubaoProvider final : public KeyedServiceProvider {
 public:
  DoubaoProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                 ConnectionSettings settings = {});

  // Set by the factory before the first connect, never during one.
  void set_fixed_voice(std::optional<std::string> voice_id) { fixed_voice_ = std::move(voice_id); }
  void set_cloned_voice(std::optional<api::DoubaoClonedVoice> voice) { cloned_voice_ = std::move(voice); }

  // Only 16,000 Hz frames.
  Result<void, ProviderError> send_audio(AudioFrame frame) override;

 private:
  // Bilingual sessions use "zhen" both ways; otherwise the source defaults
  // to "zh". Errors before connecting: Protocol "unsupported doubao speech
  // language/voice combination", "personal cloned voice cannot be used with
  // the Kelvra managed service", the voice and endpoint texts and the
  // override check; MissingKey without key and relay. Then the connection's
  // errors; Network for a failed start send, a close ("relay close text"),
  // the end of the stream or a read error (ConnectionFailure texts; the log
  // keeps "closed before SessionStarted"); Protocol with the SessionFailed
  // text.
  boost::asio::awaitable<Result<SessionReady, ProviderError>> start_session(SessionParams params,
                                                                            Sender<ProviderEvent> events) override;

  std::optional<std::string> fixed_voice_;
  std::optional<api::DoubaoClonedVoice> cloned_voice_;
};

inline std::unique_ptr<DoubaoProvider> new_doubao_provider(std::optional<std::string> api_key,
                                                           std::optional<std::string> endpoint_override,
                                                           ConnectionSettings settings = {}) {
  return std::make_unique<DoubaoProvider>(std::move(api_key), std::move(endpoint_override), std::move(settings));
}

}  // namespace kelvra::providers
