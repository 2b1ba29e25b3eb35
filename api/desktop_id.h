#pragma once

namespace kelvra::api {

// The desktop entry's and the icon's name (desktop/CMakeLists.txt installs
// both under it): a Wayland compositor matches the window to its entry by
// it, and the mixer finds the icon beside the program's streams by it.
inline constexpr const char* desktop_id = "org.kelvra.Kelvra";

}  // namespace kelvra::api
