#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/engine_audio_path.h"
#include "providers/provider_error.h"
#include "providers/provider_event.h"

namespace kelvra::engine {

// What an event means for the provider connection.
struct ProviderEventOutcome {
  enum class Kind : std::uint8_t { Continue, Finished, Reconnect, Error };
  Kind kind = Kind::Continue;
  std::string text;  // Error only

  bool operator==(const ProviderEventOutcome&) const = default;
};

// Decides what `event` means for the connection and consumes it (an audio
// frame's buffer is released here). Only a Gemini direction reconnects, once
// in its life: on a failure with a text, or on an end announced by "goAway".
ProviderEventOutcome handle_provider_event(EngineAudioPath& path, providers::ProviderEvent event);

// 16-bit little-endian samples; an odd trailing byte is ignored.
std::vector<std::int16_t> pcm_bytes_to_samples(std::span<const std::uint8_t> bytes);

// The text of a provider error as every log line and user message shows it.
std::string provider_error_text(const providers::ProviderError& error);

}  // namespace kelvra::engine
