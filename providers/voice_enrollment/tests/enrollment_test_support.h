#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "api/voice_enrollment_error.h"

namespace kelvra::providers::test_support {

// `size` bytes (at least 12) with "RIFF" at 0 and "WAVE" at 8, the rest `fill`.
inline std::vector<std::uint8_t> wav_of_size(std::size_t size, std::uint8_t fill = 0) {
  std::vector<std::uint8_t> file(size, fill);
  const std::string riff = "RIFF", wave = "WAVE";
  std::copy(riff.begin(), riff.end(), file.begin());
  if (size >= 12) std::copy(wave.begin(), wave.end(), file.begin() + 8);
  return file;
}

inline std::string text_of(const api::VoiceEnrollmentError& error) { return api::voice_enrollment_error_text(error); }

}  // namespace kelvra::providers::test_support
