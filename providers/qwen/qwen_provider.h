#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "api/qwen_cloned_voice.h"
#include "api/qwen_workspace.h"
#include "providers/keyed_service_provider.h"
#include "providers/qwen/qwen_diagnostics.h"

namespace kelvra::providers {

// The Qwen live translation service: 16 kHz PCM up as Base64 appends;
// translated 24 kHz audio, source and translation transcripts and one usage
// report per response down. The voice is a built-in one, a cloned voice
// saved earlier, or the real-time clone of the speaker's own voice.
//
// Each session that gets connected takes the next number of a process-wide
// counter for its diagnostic lines ("KELVRA_QWEN_CONFIG" at readiness,
// "KELVRA_QWEN_LATENCY" for the first voiced input and what follows it).
class QwenProvider final : public KeyedServiceProvider {
 public:
  // `workspace_id` is normalised (a pasted workspace address gives its id);
  // one that does not normalise is kept as given and refused when the
  // endpoint is built. Without `voice`, "Tina".
  QwenProvider(std::optional<std::string> api_key, std::optional<std::string> workspace_id,
               std::optional<api::QwenRegion> region, std::optional<std::string> voice,
               std::optional<std::string> endpoint_override, ConnectionSettings settings = {});

  // Set by the factory before the first connect, never during one.
  void set_saved_clone(std::optional<api::QwenClonedVoice> clone) { saved_clone_ = std::move(clone); }
  void set_realtime_clone(bool enabled) { realtime_clone_ = enabled; }

  const std::string& voice() const { return voice_; }
  const std::optional<std::string>& workspace_id() const { return workspace_id_; }

  // Only 16,000 Hz frames. Also stamps the session's first voiced input.
  Result<void, ProviderError> send_audio(AudioFrame frame) override;

 private:
  // Errors before connecting, in this order, all Protocol unless noted:
  // "unsupported qwen speech target language", "unsupported qwen input
  // language"; the voice mode: "personal cloned voice cannot be used with
  // the Kelvra managed service", "qwen realtime and pre-created voice modes
  // cannot be combined", "qwen region is not selected", a saved clone's check
  // text, "unsupported qwen voice"; MissingKey without key and relay; the
  // endpoint's errors and the override check. Then the connection's errors,
  // the opening's (session_update_handshake.h), and with a cloned voice
  // "invalid qwen voice confirmation" or "qwen selected voice mode was not
  // confirmed by server".
  boost::asio::awaitable<Result<SessionReady, ProviderError>> start_session(SessionParams params,
                                                                            Sender<ProviderEvent> events) override;

  Result<std::string, ProviderError> chosen_voice() const;
  Result<Route, ProviderError> session_route() const;
  std::shared_ptr<QwenLatencyRecord> latency() const;

  std::string voice_;
  std::optional<std::string> workspace_id_;
  std::optional<api::QwenRegion> region_;
  std::optional<api::QwenClonedVoice> saved_clone_;
  bool realtime_clone_ = false;
  // Replaced at every readiness while send_audio may read it on another thread.
  mutable std::mutex latency_lock_;
  std::shared_ptr<QwenLatencyRecord> latency_;
};

inline std::unique_ptr<QwenProvider> new_qwen_provider(std::optional<std::string> api_key,
                                                       std::optional<std::string> workspace_id,
                                                       std::optional<api::QwenRegion> region,
                                                       std::optional<std::string> voice,
                                                       std::optional<std::string> endpoint_override,
                                                       ConnectionSettings settings = {}) {
  return std::make_unique<QwenProvider>(std::move(api_key), std::move(workspace_id), region, std::move(voice),
                                        std::move(endpoint_override), std::move(settings));
}

}  // namespace kelvra::providers
