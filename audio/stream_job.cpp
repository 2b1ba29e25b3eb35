#include "audio/stream_job.h"

namespace kelvra::audio {

std::string_view stream_name(StreamJob job) {
  switch (job) {
    case StreamJob::Unnamed:
      break;
    case StreamJob::MeetingFeed:
      return "Translation to the meeting (virtual microphone)";
    case StreamJob::Headphones:
      return "Translation in your headphones";
    case StreamJob::Audition:
      return "Voice preview";
    case StreamJob::VenueOutput:
      return "Venue interpretation output";
    case StreamJob::CableCheck:
      return "Virtual cable check";
    case StreamJob::Microphone:
      return "Your microphone";
    case StreamJob::MeetingAudio:
      return "Meeting audio (Hi-Fi Cable)";
    case StreamJob::VenueInput:
      return "Venue microphone";
    case StreamJob::Recording:
      return "Voice sample recording";
  }
  return "Kelvra audio";
}

std::string stream_restore_key(StreamJob job, std::string_view device_id) {
  switch (job) {
    case StreamJob::Unnamed:
      break;
    case StreamJob::MeetingFeed:
      return "kelvra.meeting-feed";
    case StreamJob::Headphones:
      return "kelvra.headphones";
    case StreamJob::Audition:
      return "kelvra.audition";
    case StreamJob::VenueOutput:
      return "kelvra.venue-output." + std::string(device_id);
    case StreamJob::CableCheck:
      return "kelvra.cable-check";
    case StreamJob::Microphone:
      return "kelvra.microphone";
    case StreamJob::MeetingAudio:
      return "kelvra.meeting-audio";
    case StreamJob::VenueInput:
      return "kelvra.venue-input";
    case StreamJob::Recording:
      return "kelvra.recording";
  }
  return {};
}

}  // namespace kelvra::audio
