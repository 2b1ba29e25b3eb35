#pragma once

#include <string_view>

namespace kelvra::audio_routing {

// The terminal's record of the device listing. A failure that lasts (a
// frozen or absent sound server, asked again every few seconds) is one
// "KELVRA_DEVICES <text>" line, again only when its text changes; the first
// listing that works after it says "KELVRA_DEVICES listing works again".
// One record for the process; any thread.
void note_listing_failure(std::string_view text);
void note_listing_success();

}  // namespace kelvra::audio_routing
