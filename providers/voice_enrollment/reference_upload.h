#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "api/voice_enrollment_error.h"
#include "base/result.h"

namespace kelvra::providers {

// Largest reference file either service takes.
inline constexpr std::size_t reference_upload_max_bytes = 9'999'999;
// Largest file whose "data:audio/wav;base64," URI stays below 10,000,000
// characters (ceil(size / 3) at most 2,499,994).
inline constexpr std::size_t reference_data_uri_max_bytes = 2'499'994 * 3;

// The cheap look at a reference file before it is uploaded: at least 44
// bytes with "RIFF" at 0 and "WAVE" at 8 ("voice reference must be a WAV
// file"), and no larger than the limit of how it travels ("voice reference
// exceeds upload size limit"); `as_data_uri` for Qwen's data URI. The file
// itself was checked when it was recorded or imported. Pure.
Result<void, api::VoiceEnrollmentError> check_reference_upload(std::span<const std::uint8_t> file, bool as_data_uri);

}  // namespace kelvra::providers
