#pragma once

#include <string>
#include <string_view>

// The fixed texts the routing layer gives its failures. The window never
// shows them: app/devices/device_causes.cpp maps each to a cause, so each is
// written here once, for the code that writes it and the table that reads
// it. What follows one (": " and a device id) is for the log.
namespace kelvra::audio_routing {

inline constexpr std::string_view speak_input_unavailable_text = "speak input unavailable";
inline constexpr std::string_view physical_output_unavailable_text = "selected physical output unavailable";
inline constexpr std::string_view no_physical_output_text = "no physical output available";
// The endpoint's own words come before it ("virtual microphone endpoint lost").
inline constexpr std::string_view reconnecting_text = "; reconnecting";
// A capture that stays silent through its reopens ("selected microphone
// still delivers nothing; reconnecting").
inline constexpr std::string_view still_delivers_nothing_text = "still delivers nothing";
inline constexpr std::string_view device_listing_failed_text = "Cannot list the sound server's audio devices";
inline constexpr std::string_view devices_changed_text = "Audio devices changed during detection; refresh again";
inline constexpr std::string_view cable_endpoints_ambiguous_text =
    "Multiple VB-CABLE endpoints match; reconnect the intended cable";
inline constexpr std::string_view microphone_monitor_closed_text = "microphone monitor closed";
inline constexpr std::string_view controller_registry_poisoned_text = "audio controller registry poisoned";
// The two the route check words in Chinese, as the window's phrases.
inline constexpr std::string_view device_not_connected_text = "设备未连接";
inline constexpr std::string_view device_id_shared_text = "多个设备使用同一 ID";

// `what` and reconnecting_text: a follower's report of an endpoint it opens again.
inline std::string reconnecting(std::string_view what) { return std::string(what) + std::string(reconnecting_text); }

}  // namespace kelvra::audio_routing
