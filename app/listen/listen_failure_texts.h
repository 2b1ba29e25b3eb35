#pragma once

#include <string>
#include <string_view>

// The fixed texts the listen-source capture gives its failures.
// app/devices/device_causes.cpp maps each to a cause, so each is written
// here once, for the code that writes it and the table that reads it. What
// follows one (the step, the system's words) is for the log.
namespace kelvra::app::listen {

inline constexpr std::string_view process_list_failed_text = "audio process list";
inline constexpr std::string_view capture_helper_failed_text = "capture helper";
// Shown as it is: the window's phrase.
inline constexpr std::string_view capture_lost_text = "对方音频采集已中断；请重新选择来源";
// The window's phrase for a capture that stays silent however often it is
// opened again; the capture program's lines that say so and take it back.
inline constexpr std::string_view still_silent_text = "重新打开后仍然没有声音";
inline constexpr std::string_view capture_still_silent_line = "KELVRA_CAPTURE_STILL_SILENT";
inline constexpr std::string_view capture_heard_again_line = "KELVRA_CAPTURE_HEARD_AGAIN";

// `prefix`, a space and `rest`: "audio process list timed out".
inline std::string failure_text(std::string_view prefix, std::string_view rest) {
  return std::string(prefix) + " " + std::string(rest);
}

}  // namespace kelvra::app::listen
