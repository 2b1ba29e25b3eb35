#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "api/doubao_voice_records.h"
#include "base/pcm_batcher.h"
#include "base/result.h"
#include "providers/provider_error.h"

// The client messages of the Doubao interpretation service: one protobuf
// message per binary WebSocket message, written field by field in ascending
// field-number order. Pure; any thread.
namespace kelvra::providers {

inline constexpr std::string_view doubao_resource_id = "volc.service_type.10053";

// The service's event numbers.
namespace doubao_event {
inline constexpr std::uint64_t session_start = 100;
inline constexpr std::uint64_t session_finish = 102;
inline constexpr std::uint64_t audio_chunk = 200;
inline constexpr std::uint64_t session_started = 150;
inline constexpr std::uint64_t session_finished = 152;
inline constexpr std::uint64_t session_failed = 153;
inline constexpr std::uint64_t usage_report = 154;
inline constexpr std::uint64_t speech_audio = 352;
inline constexpr std::uint64_t source_text = 651;
inline constexpr std::uint64_t source_text_end = 652;
inline constexpr std::uint64_t translation_text = 654;
inline constexpr std::uint64_t translation_text_end = 655;
}  // namespace doubao_event

// The voice that speaks the translation; absent: the service's default.
struct VoiceBlock {
  std::string speaker;  // a built-in voice id or a cloned speaker id
  bool cloned = false;
  std::string voice_model;
};

// Event 100 with meta, client, source and target format and the parameters.
ByteBuffer encode_start_message(std::string_view session_id, std::string_view source, std::string_view target,
                                const std::optional<VoiceBlock>& voice);

// The start message for a built-in voice (none or empty: the default one).
// Protocol "unsupported doubao voice" for an unknown id, "doubao fixed voices
// require a zh or en target" for a voice with another target.
Result<ByteBuffer, ProviderError> build_fixed_voice_start(std::string_view session_id, std::string_view source,
                                                          std::string_view target,
                                                          const std::optional<std::string>& voice_id);

// The start message for a saved clone: Protocol with the readiness check's
// text, or the zh-or-en target text.
Result<ByteBuffer, ProviderError> build_cloned_voice_start(std::string_view session_id, std::string_view source,
                                                           std::string_view target,
                                                           const api::DoubaoClonedVoice& voice);

// Event 200 carrying the PCM bytes unchanged.
ByteBuffer encode_audio_message(std::span<const std::uint8_t> pcm);

// Event 102.
inline constexpr std::array<std::uint8_t, 2> doubao_finish_message = {0x10, 0x66};

}  // namespace kelvra::providers
