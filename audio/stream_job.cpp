/*
 * Maps each stream job to a fixed display name and volume key held in one switch, and adds the
 * device id to the key for venue outputs.
 */
#include "audio/stream_job.h"

namespace kelvra::audio {

namespace {

struct JobTexts {
  std::string_view name;
  std::string_view restore_key;
};

// Has no default label, so a compiler can warn when a new job is missing here. The views point at
// literals and stay valid.
JobTexts texts_of(StreamJob job) {
  switch (job) {
    case StreamJob::Unnamed:
      break;
    case StreamJob::MeetingFeed:
      return {"Translation to the meeting (virtual microphone)", "kelvra.meeting-feed"};
    case StreamJob::Headphones:
      return {"Translation in your headphones", "kelvra.headphones"};
    case StreamJob::Audition:
      return {"Voice preview", "kelvra.audition"};
    case StreamJob::VenueOutput:
      return {"Venue interpretation output", "kelvra.venue-output"};
    case StreamJob::CableCheck:
      return {"Virtual cable check", "kelvra.cable-check"};
    case StreamJob::Microphone:
      return {"Your microphone", "kelvra.microphone"};
    case StreamJob::MeetingAudio:
      return {"Meeting audio (Hi-Fi Cable)", "kelvra.meeting-audio"};
    case StreamJob::VenueInput:
      return {"Venue microphone", "kelvra.venue-input"};
    case StreamJob::Recording:
      return {"Voice sample recording", "kelvra.recording"};
  }
  // Reached for Unnamed and for values outside the enum; stream_restore_key then returns an empty
  // string.
  return {"Kelvra audio", ""};
}

}  // namespace

std::string_view stream_name(StreamJob job) { return texts_of(job).name; }

std::string stream_restore_key(StreamJob job, std::string_view device_id) {
  std::string key(texts_of(job).restore_key);
  // A venue's outputs share a job but each plays on a device of its own.
  if (job == StreamJob::VenueOutput) {
    // Device id "hall" gives "kelvra.venue-output.hall".
    key += '.';
    key += device_id;
  }
  return key;
}

}  // namespace kelvra::audio
