#pragma once

#include <string_view>

// The fixed texts the audio layer gives its failures. The window never
// shows them: app/devices/device_causes.cpp maps each to a cause, so each is
// written here once, for the code that writes it and the table that reads
// it. What follows one (": " and the library's error name, a device, a
// rate) is for the log.
namespace kelvra::audio {

inline constexpr std::string_view cubeb_context_failed_text = "cubeb context";
inline constexpr std::string_view cubeb_enumerate_failed_text = "cubeb enumerate";
inline constexpr std::string_view cubeb_stream_refused_text = "cubeb stream";
inline constexpr std::string_view cubeb_start_refused_text = "cubeb start";
inline constexpr std::string_view client_rate_unavailable_text = "device client rate unavailable";
inline constexpr std::string_view device_rate_unsupported_text = "unsupported device rate";
inline constexpr std::string_view client_channels_unsupported_text = "unsupported client channel count";
inline constexpr std::string_view channel_count_invalid_text = "invalid channel count";
inline constexpr std::string_view device_selection_ambiguous_text = "ambiguous device selection";
inline constexpr std::string_view audio_stream_closed_text = "audio stream closed";
inline constexpr std::string_view stream_closed_text = "stream closed";
inline constexpr std::string_view controller_closed_text = "audio controller closed";
inline constexpr std::string_view controller_exited_text = "audio controller exited during operation";
inline constexpr std::string_view control_thread_failed_text = "audio control thread";
inline constexpr std::string_view control_thread_exited_text = "audio control thread exited";
inline constexpr std::string_view stream_ids_exhausted_text = "audio stream id exhausted";
inline constexpr std::string_view capture_worker_failed_text = "capture worker";

}  // namespace kelvra::audio
