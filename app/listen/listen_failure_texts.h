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

// `prefix`, a space and `rest`: "audio process list timed out".
inline std::string failure_text(std::string_view prefix, std::string_view rest) {
  return std::string(prefix) + " " + std::string(rest);
}

}  // namespace kelvra::app::listen
