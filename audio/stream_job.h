#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::audio {

// What a stream is for. The system's mixer lists every stream of the
// program under the program's name; the stream's own name says its job, so
// a user can tell the meeting's feed from their own headphones.
enum class StreamJob : std::uint8_t {
  Unnamed,       // tools and tests
  MeetingFeed,   // translated speech into the virtual microphone
  Headphones,    // translated speech and the speak monitor for the user
  Audition,      // a voice sample played to the user
  VenueOutput,   // one of a venue's outputs
  CableCheck,    // the cables' signal and format checks
  Microphone,    // the user's speech
  MeetingAudio,  // the other side's audio from the listen cable
  VenueInput,    // a venue's room microphone
  Recording,     // a voice sample being recorded
};

// The stream's name as the mixer shows it (English: the server keeps it
// for the stream's life, whatever the window's language).
std::string_view stream_name(StreamJob job);

// The key the sound server keeps the stream's volume under, one per job
// ("kelvra.headphones", ...), and for a venue's outputs one per device
// ("kelvra.venue-output." + device id): turning one stream down in the
// mixer leaves the others where they were, also after a restart. Empty for
// Unnamed streams, which share the program's.
std::string stream_restore_key(StreamJob job, std::string_view device_id);

}  // namespace kelvra::audio
