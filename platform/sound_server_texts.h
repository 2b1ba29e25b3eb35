#pragma once

#include <string_view>

// The fixed texts of a sound server that cannot be used. The window never
// shows them: app/devices/device_causes.cpp maps each to a cause, so each is
// written here once, for the code that writes it and the tables that read
// it.
namespace kelvra::platform {

inline constexpr std::string_view pulse_no_answer_text = "PulseAudio did not answer in time";
inline constexpr std::string_view pulse_request_stopped_text = "PulseAudio request stopped";
inline constexpr std::string_view pulse_client_failed_text = "PulseAudio client could not be created";
// libpulse's own words (pa_strerror) for a server that refused the
// connection or cut it, as a refused request carries them.
inline constexpr std::string_view server_connection_refused_text = "Connection refused";
inline constexpr std::string_view server_connection_terminated_text = "Connection terminated";

}  // namespace kelvra::platform
