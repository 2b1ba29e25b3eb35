#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelvra::platform {

// The family used when the system gives no usable name.
inline constexpr std::string_view fallback_ui_font = "Segoe UI";

// The family name of the system's interface font for the window's `ui_font`
// (on Linux, what fontconfig matches for "sans-serif"), or the fallback.
// Never fails; may read font configuration files, so call it once at
// start-up, on any thread.
std::string system_ui_font_name();

// The rules every platform applies to the face name it gets: a field of at
// most 32 UTF-16 units that ends at the first zero unit; not valid UTF-16
// (an unpaired surrogate), empty or only white space gives the fallback;
// anything else is returned as UTF-8, not trimmed.
std::string ui_font_name_from_face(std::span<const char16_t> face);

}  // namespace kelvra::platform
