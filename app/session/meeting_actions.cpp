/*
 * Gives each reason a meeting can end a fixed lower-case name for the log, as a view of a string
 * literal that stays valid for the whole run.
 */
#include "app/session/meeting_actions.h"

namespace kelvra::app::session {

std::string_view meeting_end_name(MeetingEnd reason) {
  // No default case, so a compiler that checks enum switches can point out a reason without a
  // name.
  switch (reason) {
    case MeetingEnd::Stopped: return "stopped";
    case MeetingEnd::ConnectionFailed: return "connection_failed";
    case MeetingEnd::AccessRefused: return "access_refused";
    case MeetingEnd::ControlClosed: return "control_closed";
    case MeetingEnd::SourceLost: return "source_lost";
    case MeetingEnd::NoRoute: return "no_route";
    case MeetingEnd::ServiceChanged: return "service_changed";
    case MeetingEnd::AccessModeChanged: return "access_mode_changed";
    case MeetingEnd::DirectionChanged: return "direction_changed";
    case MeetingEnd::VoiceChanged: return "voice_changed";
    case MeetingEnd::SignedOut: return "signed_out";
    case MeetingEnd::VenueStarted: return "venue_started";
    case MeetingEnd::StartRefused: return "start_refused";
    case MeetingEnd::AudioNotReady: return "audio_not_ready";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

}  // namespace kelvra::app::session
