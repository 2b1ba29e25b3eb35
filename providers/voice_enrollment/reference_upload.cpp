/*
 * Screens a reference file by its size and two header marks before upload, without parsing the
 * audio.
 */
#include "providers/voice_enrollment/reference_upload.h"

#include <algorithm>
#include <string_view>

namespace kelvra::providers {
namespace {

// Does no bounds check: offset plus the length of text must lie within file.
bool has_text_at(std::span<const std::uint8_t> file, std::size_t offset, std::string_view text) {
  return std::equal(text.begin(), text.end(), file.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

}  // namespace

Result<void, api::VoiceEnrollmentError> check_reference_upload(std::span<const std::uint8_t> file,
                                                               bool as_data_uri) {
  using Error = api::VoiceEnrollmentError;
  // The size test must come first, as it keeps both header reads in bounds; they reach byte 11 at
  // most.
  if (file.size() < 44 || !has_text_at(file, 0, "RIFF") || !has_text_at(file, 8, "WAVE")) {
    return fail(Error{Error::Invalid{"voice reference must be a WAV file"}});
  }
  const std::size_t limit = as_data_uri ? reference_data_uri_max_bytes : reference_upload_max_bytes;
  if (file.size() > limit) return fail(Error{Error::Invalid{"voice reference exceeds upload size limit"}});
  return {};
}

}  // namespace kelvra::providers
