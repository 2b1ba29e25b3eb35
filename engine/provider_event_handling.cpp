/*
 * Turns one provider event into a decision for the connection, from flags kept in the audio path.
 * A go-away notice only sets go_away_pending, and the Ended event that comes later reads it. A
 * path that is stopping finishes on either a failure or an end, whatever the other flags say.
 */
#include "engine/provider_event_handling.h"

#include <type_traits>

#include "engine/engine_failure_texts.h"

namespace kelvra::engine {
namespace {

using Outcome = ProviderEventOutcome;
using providers::ProviderEvent;
using providers::ProviderKind;

// Setting reconnected is what limits the path to one reconnect, since nothing here clears it.
Outcome reconnect(EngineAudioPath& path) {
  path.reconnected = true;
  path.go_away_pending = false;
  return {Outcome::Kind::Reconnect, {}};
}

bool may_reconnect(const EngineAudioPath& path) {
  return path.provider == ProviderKind::GeminiLiveTranslate && !path.reconnected;
}

Outcome on_failed(EngineAudioPath& path, ProviderEvent::Failed failed) {
  if (path.stopping) return {Outcome::Kind::Finished, {}};
  // A first Gemini failure without a text finishes instead of reconnecting. Once the reconnect is
  // used, a failure with a text falls through to Error below.
  if (may_reconnect(path)) return failed.text ? reconnect(path) : Outcome{Outcome::Kind::Finished, {}};
  if (failed.text) return {Outcome::Kind::Error, std::move(*failed.text)};
  return {Outcome::Kind::Finished, {}};
}

Outcome on_ended(EngineAudioPath& path) {
  if (path.stopping) return {Outcome::Kind::Finished, {}};
  if (path.provider != ProviderKind::GeminiLiveTranslate) return {Outcome::Kind::Finished, {}};
  // Tested before go_away_pending, so a second end is an error even when it was announced.
  if (path.reconnected) return {Outcome::Kind::Error, std::string(gemini_reconnect_ended_text)};
  if (path.go_away_pending) return reconnect(path);
  return {Outcome::Kind::Finished, {}};
}

}  // namespace

ProviderEventOutcome handle_provider_event(EngineAudioPath& path, ProviderEvent event) {
  return std::visit(
      [&](auto&& value) -> Outcome {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, ProviderEvent::Notice>) {
          if (value.text == providers::notice_go_away) path.go_away_pending = true;
          return {};
        } else if constexpr (std::is_same_v<Value, ProviderEvent::Failed>) {
          return on_failed(path, std::move(value));
        } else if constexpr (std::is_same_v<Value, ProviderEvent::Ended>) {
          return on_ended(path);
        } else {
          return {};
        }
      },
      std::move(event.value));
}

std::vector<std::int16_t> pcm_bytes_to_samples(std::span<const std::uint8_t> bytes) {
  // Halving rounds down, which keeps 2 * i + 1 inside the input: 5 bytes give 2 samples and the
  // last index read is 3.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Low byte first: 0x34, 0x12 becomes 0x1234, and 0xFF, 0xFF becomes -1.
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                           static_cast<std::uint16_t>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

std::string provider_error_text(const providers::ProviderError& error) { return error.display(); }

}  // namespace kelvra::engine
