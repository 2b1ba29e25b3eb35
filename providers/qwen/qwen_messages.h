#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/token_usage.h"
#include "base/result.h"
#include "providers/provider_error.h"
#include "providers/provider_event.h"
#include "providers/session_update_handshake.h"

// The JSON messages of the Qwen live translation service: what the client
// sends, the handshake, and what each server text means. Pure functions;
// any thread.
namespace kelvra::providers {

// Client messages. dump() writes them compact with keys in byte order.
//
// The configuration for `voice`: server-side turn detection is asked for
// only with a built-in voice.
nlohmann::json qwen_session_update(std::string_view target_language, std::string_view voice);
// The configuration that clones the speaker's own voice as it goes.
nlohmann::json qwen_realtime_clone_update(std::string_view target_language);
nlohmann::json qwen_session_finish();
nlohmann::json qwen_audio_append(std::string_view base64_audio);
// The writer's message for one PCM batch: the bytes in padded standard
// Base64 inside an append; also written into a kept buffer.
std::string encode_qwen_audio_batch(std::span<const std::uint8_t> pcm);
void write_qwen_audio_batch(std::span<const std::uint8_t> pcm, std::string& message);

using QwenHandshakePhase = SessionUpdatePhase;
inline std::optional<std::string> advance_qwen_handshake(QwenHandshakePhase& phase, std::string_view text) {
  return advance_session_update_handshake(phase, text);
}

// Checks that the server's "session.updated" confirms `voice` at
// /session/audio/output/voice, byte for byte. Errors: Protocol "invalid qwen
// voice confirmation" (not JSON), "qwen selected voice mode was not
// confirmed by server".
Result<void, ProviderError> check_qwen_voice_confirmation(std::string_view updated_text, std::string_view voice);

// The server's turn detection as a "session.updated" text reports it at
// /session/audio/input/turn_detection: `type` is "server_vad" or
// "speaker_detection" when the text says exactly that, else "unspecified";
// the silence duration only when it is a non-negative integer.
struct QwenTurnDetection {
  std::string_view type;
  std::optional<std::uint64_t> silence_duration_ms;
};
QwenTurnDetection read_qwen_turn_detection(std::string_view updated_text);

// One server text as the streaming reader sees it.
struct QwenServerEvent {
  // A usable usage report of one response: the tokens of that response only.
  struct Usage {
    api::TokenUsage usage;
    std::string response_id;
  };
  // A "response.done" without a usable usage report.
  struct Notice {};
  struct Audio {
    std::vector<std::uint8_t> pcm;  // 24 kHz; empty when the delta was missing or malformed
  };
  struct Transcript {
    std::string text;
    bool translated = false;  // false: the speaker's recognised text
    TranscriptStage stage = TranscriptStage::Delta;
  };
  struct Finished {};
  struct Error {
    std::string text;  // the whole event as received
  };
  struct Ignored {};

  std::variant<Usage, Notice, Audio, Transcript, Finished, Error, Ignored> value;
  // The text's `type`; empty when it has none. The latency notes read it, so
  // that a text is parsed once.
  std::string type;
};

// Never fails: texts that are not JSON objects with a text `type` are
// Ignored, malformed members give an empty Audio or Transcript, or a Notice.
QwenServerEvent parse_qwen_server_event(std::string_view text);

// The usage report of a "response.done" text and its response id; nothing
// when the report is missing, malformed, reports no tokens or has no id.
std::optional<std::pair<api::TokenUsage, std::string>> parse_qwen_usage(std::string_view text);

// What the reader hands the engine for one parsed event, if anything. Usage
// goes out as an increment keyed by its response id: each report covers one
// response, so the engine adds them up.
std::optional<ProviderEvent> qwen_provider_event(QwenServerEvent event);

}  // namespace kelvra::providers
