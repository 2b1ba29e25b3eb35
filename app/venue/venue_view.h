#pragma once

#include "api/main_window.h"
#include "app/store/settings.h"
#include "app/venue/venue_view_state.h"

namespace kelvra::app::venue {

// Rebuilds the venue page's lists from the settings and the latest catalog
// and pushes the page: lists, chosen rows and validity flags. The target
// list and the additional outputs are written only when they changed.
// UI thread; the caller holds the settings lock.
void build_venue_view(api::MainWindow& window, VenueViewState& state, const store::Settings& settings, bool managed);

}  // namespace kelvra::app::venue
