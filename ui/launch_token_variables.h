#pragma once

// The environment variables through which a launcher hands its token to
// the program it starts: Wayland's activation token and X11's startup id.
// They are for this program's window alone.
namespace kelvra::ui {

inline constexpr const char* activation_token_variable = "XDG_ACTIVATION_TOKEN";
inline constexpr const char* startup_id_variable = "DESKTOP_STARTUP_ID";

}  // namespace kelvra::ui
