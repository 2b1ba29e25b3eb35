#pragma once

#include <string_view>

#include "api/main_window.h"
#include "api/window_types.h"
#include "app/venue/venue_state.h"
#include "app/venue/venue_view_state.h"

namespace kelvra::app::venue {

// The venue's start button for its run's phase, as the meeting's start
// owner gives its own: cancel while the run connects, stop while it runs,
// start again after a failure, the sound server's state while it cannot be
// used (`server_trouble`, empty while it answers), choose audio while the
// input or an output is missing, start, or set the key when the access
// needs one (`start_allowed`: the managed service, or a key for the venue's
// service). Its label is a phrase of the program. Pure.
api::StartOffer venue_start_button(VenuePhase phase, bool audio_ready, bool start_allowed,
                                   std::string_view server_trouble);

// Writes `venue_start_label` and `venue_start_look` where they changed.
// UI thread only.
void show_venue_start(api::MainWindow& window, VenueViewState& view, api::StartOffer button);

}  // namespace kelvra::app::venue
