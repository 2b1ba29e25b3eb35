#pragma once

namespace kelvra::ui {

// The family the brand text asks for. Its own faces cannot ship here, so the
// embedded Lato Regular and Medium (OFL) stand in for it.
inline constexpr const char* brand_font_family = "ZEV Odirodo Vuzeror";

// Registers the two embedded faces from memory and maps the brand family to
// them. Once per process, UI thread, after the application object exists; a
// face that does not register means a broken build and ends the program.
void register_brand_fonts();

}  // namespace kelvra::ui
