#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/doubao_voice_records.h"
#include "api/voice_enrollment_error.h"
#include "base/result.h"

namespace kelvra::providers {

// The object that names a slot in every request: {"speaker_id": id} for a
// prepaid slot; {"custom_speaker_id": name, "speaker_id":
// "custom_speaker_id"} for a postpaid voice (the literal marks one). Invalid
// "invalid doubao clone slot id" for a slot that breaks its rules. Pure.
Result<nlohmann::json, api::VoiceEnrollmentError> doubao_speaker_selector(const api::DoubaoVoiceSlot& slot);

// The checks of an upload before anything is sent, in order (the file
// without the data-URI limit, the language "zh" or "en", a demo text of 4
// to 300 characters, the slot, a reference text of at most 2000
// characters), and its compact JSON body with the keys in ascending order:
// "audio" {"data": Base64, "format": "wav"}, "extra_params" {"demo_text"}
// only with a demo text, "language" 0 or 1, the selector's members, and
// "text" only with a reference text. Pure.
Result<std::string, api::VoiceEnrollmentError> doubao_upload_body(const api::DoubaoVoiceSlot& slot,
                                                                 std::span<const std::uint8_t> wav,
                                                                 std::string_view language,
                                                                 std::string_view demo_text,
                                                                 std::string_view reference_text);

// The status an answer of either request reports for `slot`. Any answer it
// cannot use is InvalidResponse {result_unknown}: a "status" that is not an
// integer 0 to 4; a speaker id missing (allowed only for NotFound, where
// the slot's own id stands in), malformed, or another slot's; a
// "custom_speaker_id" text that is not the postpaid name. The first
// "speaker_status" entry with "model_type" 5 gives model_type and its
// "demo_audio" (when a text of at most 8192 bytes); counts and times that
// do not fit are left out. Pure.
Result<api::DoubaoVoiceStatus, api::VoiceEnrollmentError> parse_doubao_voice_status(const nlohmann::json& answer,
                                                                                    const api::DoubaoVoiceSlot& slot,
                                                                                    bool result_unknown);

}  // namespace kelvra::providers
