#pragma once

#include <cstdint>
#include <string_view>

namespace kelvra::api {

// Speak: the user's microphone to the virtual microphone. Listen: the
// meeting's audio to the user's headphones. Also the index of every
// per-direction array.
enum class MeetingDirection : std::uint8_t { Speak = 0, Listen = 1 };

// "Speak" or "Listen", as log lines write it.
inline std::string_view meeting_direction_name(MeetingDirection direction) {
  return direction == MeetingDirection::Speak ? "Speak" : "Listen";
}

}  // namespace kelvra::api
